// What is wrong with the value of the field or row above it, in the error colour of the window it
// is shown in; hidden while there is nothing to say.
#pragma once

#include <QLabel>

namespace quorvane {

class FieldProblemLabel : public QLabel {
    Q_OBJECT

public:
    explicit FieldProblemLabel(QWidget* parent = nullptr);

    // An empty text hides the label.
    void setProblem(const QString& problem);
    // Re-reads the error colour of the scheme the label is shown in.
    void applyColors();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace quorvane
