// The keys that work a focused control besides Space: Return and Enter press a button, as a
// dialog's default button takes them; on a picker (combo box) they open its list, as Down does,
// and Down opens the menu of a tool button that has one. Space, and Esc to close a list or a
// menu, are Qt's own.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace quorvane {

class ControlKeys : public QObject {
    Q_OBJECT

public:
    // For a button, a combo box or a tool button with a menu; repeating it changes nothing.
    static void attach(QWidget& control);

    // Return or Enter on its own, the key that presses a focused button.
    static bool isActivation(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlKeys(QWidget& control);
};

} // namespace quorvane
