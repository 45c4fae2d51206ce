/*
 * Builds the "About" settings group: a version row with selectable text, then six button rows in a
 * fixed order. Some buttons open links and others go through AppState. The update check and
 * onboarding calls are optional callbacks on the state, and they are checked before use. The
 * version text is read once at construction, so this section has nothing to refresh later.
 */
#include "ui/windows/AboutSection.h"

#include "platform/appinfo/ApplicationInfo.h"
#include "platform/links/Links.h"
#include "state/AppState.h"
#include "ui/windows/AboutVersion.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsRow.h"
#include "ui/windows/SupportFormButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

AboutSection::AboutSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , group_(new SettingsGroup(QStringLiteral("About"))) {
    // The version string is built once from the application info. The section keeps no link to
    // that info afterwards.
    versionLabel_ = new QLabel(AboutVersion::text(state.applicationInfo()));
    versionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty symbol string gives the version row no icon.
    group_->addRow(new SettingsRow(QString(), QStringLiteral("Version"), versionLabel_));

    checkForUpdates_ = new SupportFormButton(QStringLiteral("arrow.down.circle"),
                                             QStringLiteral("Check for Updates…"));
    // The link buttons are made by SupportFormButton::link, and each is given its target from
    // Links.
    websiteLink_ =
        SupportFormButton::link(QStringLiteral("globe"), QStringLiteral("Website"), Links::website);
    privacyLink_ = SupportFormButton::link(QStringLiteral("hand.raised"),
                                           QStringLiteral("Privacy Policy"), Links::privacy);
    contactLink_ = SupportFormButton::link(QStringLiteral("envelope"),
                                           QStringLiteral("Contact support"), Links::supportMail);
    copyDiagnostics_ = new SupportFormButton(QStringLiteral("doc.on.clipboard"),
                                             QStringLiteral("Copy diagnostics"));
    copyDiagnostics_->setToolTip(QStringLiteral(
        "Copy app version, OS, provider and the last error code — no prompt text — for a bug "
        "report."));
    showOnboarding_ = new SupportFormButton(QStringLiteral("sparkles.rectangle.stack"),
                                            QStringLiteral("Show onboarding again"));
    // Each pointer is cast to QWidget* so the braced list has one element type. The order of this
    // list is the order of the rows on screen.
    for (QWidget* row :
         {static_cast<QWidget*>(checkForUpdates_), static_cast<QWidget*>(websiteLink_),
          static_cast<QWidget*>(privacyLink_), static_cast<QWidget*>(contactLink_),
          static_cast<QWidget*>(copyDiagnostics_), static_cast<QWidget*>(showOnboarding_)}) {
        group_->addRow(row);
    }

    connect(checkForUpdates_, &QPushButton::clicked, this, [this] {
        // The callback may be unset, and then the click does nothing.
        if (state_.onCheckForUpdates) {
            state_.onCheckForUpdates();
        }
    });
    connect(copyDiagnostics_, &QPushButton::clicked, this, [this] { copyDiagnostics(); });
    connect(showOnboarding_, &QPushButton::clicked, this, [this] { showOnboardingAgain(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
}

AboutSection::~AboutSection() = default;

void AboutSection::copyDiagnostics() {
    state_.copyDiagnostics();
}

void AboutSection::showOnboardingAgain() {
    // Onboarding is marked not completed before the shell is asked to show it. When the onboarding
    // view then appears, it sees an unfinished walkthrough and starts from its default provider.
    state_.setHasCompletedOnboarding(false);
    if (state_.onShowOnboarding) {
        state_.onShowOnboarding();
    }
}

} // namespace quorvane
