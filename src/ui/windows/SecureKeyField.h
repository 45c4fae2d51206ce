// An API key field: a password-echo line edit with a button beside it that
// shows or hides the key in plain text. A key is saved once, when editing
// finishes (Return, focus leaving the field, the field going away with its
// window), not at every keystroke: committed() then carries the text, when it
// differs from what the field was last given or committed.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quorvane {

class SecureKeyField : public QWidget {
    Q_OBJECT

public:
    explicit SecureKeyField(QWidget* parent = nullptr);

    QString text() const;
    // Programmatic changes emit neither textEdited() nor committed(); the text given is the one
    // later edits are compared with.
    void setText(const QString& text);
    // Emits committed() when the text was edited since it was last set or committed.
    void commit();
    bool hasUncommittedEdit() const;
    void setPlaceholderText(const QString& text);
    QString placeholderText() const;

    bool isKeyShown() const { return shown_; }
    void setKeyShown(bool shown);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* toggleButton() const { return toggle_; }

signals:
    void textEdited(const QString& text);
    void committed(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshToggle();

    QLineEdit* edit_;
    QToolButton* toggle_;
    bool shown_ = false;
    QString committed_;
};

} // namespace quorvane
