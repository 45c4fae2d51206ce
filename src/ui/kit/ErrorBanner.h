// The inline warning above the editor after a failed request: an orange
// triangle, the message as given, and a "Settings" link-button when the fix
// lies in the settings. A message whose service text was cut shows its start
// with "…"; the whole message is the banner's tooltip, a tip whose text can be
// selected and copied, since the start alone rarely tells enough.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class ErrorBanner : public QWidget {
    Q_OBJECT

public:
    ErrorBanner(const std::string& message, bool suggestsSettings,
                std::function<void()> onOpenSettings, QWidget* parent = nullptr);

    // The message as shown and as a whole; one argument sets both.
    void setMessage(const std::string& message);
    void setMessage(const std::string& message, const std::string& wholeMessage);
    void setSuggestsSettings(bool suggestsSettings);
    void setOnOpenSettings(std::function<void()> onOpenSettings);

    QString message() const;
    QString wholeMessage() const { return wholeMessage_; }
    // The tip that shows the whole message, while it is up; null otherwise.
    QLabel* messageTip() const;
    bool suggestsSettings() const;
    QLabel* iconLabel() const { return icon_; }
    QLabel* messageLabel() const { return message_; }
    QToolButton* settingsButton() const { return settingsButton_; }

    // Word-wrapped labels guess a narrow width for their size hint; the
    // banner reports the height its text needs at its real width instead.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
    void relayout();
    void showTip(const QPoint& globalPos);
    void hideTip();
    // Hides the tip a moment after the pointer left both the banner and the tip, so that the
    // pointer can travel from the one to the other.
    void hideTipWhenLeft();

    QLabel* icon_;
    QLabel* message_;
    QToolButton* settingsButton_;
    QVBoxLayout* column_;
    std::function<void()> onOpenSettings_;
    QString wholeMessage_;
    QLabel* tip_ = nullptr;
    bool suggestsSettings_ = false;
};

} // namespace quorvane
