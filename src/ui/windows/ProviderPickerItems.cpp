/*
 * Builds the entries of a provider picker from ProviderConfig::all() in table order, storing each
 * ProviderID as an int in the item data. The entry that isPickable rejects stays listed but is
 * disabled and given a tooltip.
 */
#include "ProviderPickerItems.h"

#include "engine/ProviderConfig.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace quorvane {

QString ProviderPickerItems::onDeviceNote() {
    return QStringLiteral("On-device, free, offline. Needs macOS 26 + Apple Silicon.");
}

bool ProviderPickerItems::isPickable(ProviderID id) {
    return id != ProviderID::appleFoundation;
}

void ProviderPickerItems::fill(QComboBox& picker) {
    auto* model = qobject_cast<QStandardItemModel*>(picker.model());
    for (const auto& config : ProviderConfig::all()) {
        picker.addItem(QString::fromStdString(config.displayName), static_cast<int>(config.id));
        // If the picker's model is not a QStandardItemModel, no item can be reached to change its
        // flags, so every entry is left enabled.
        if (isPickable(config.id) || model == nullptr) {
            continue;
        }
        // The entry just added is the last one, at count() - 1.
        auto* item = model->item(picker.count() - 1);
        // Neither the list, the arrow keys nor the wheel land on it.
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        item->setToolTip(onDeviceNote());
    }
}

} // namespace quorvane
