// The entries of a provider picker, the same in the settings and the onboarding window: one per
// provider in table order. This system has no on-device model, so its entry stays (a profile that
// has it stored shows it selected) but is disabled and cannot be picked.
#pragma once

#include "engine/ProviderID.h"

#include <QString>

class QComboBox;

namespace quorvane {

class ProviderPickerItems {
public:
    // Why the on-device provider cannot be picked here.
    static QString onDeviceNote();

    // Fills an empty picker; each entry's data is its ProviderID as an int.
    static void fill(QComboBox& picker);
    static bool isPickable(ProviderID id);
};

} // namespace quorvane
