// Pictures of the program's windows: the one snapshot writer of the view tests. Every run paints
// them, so a crash or a Qt warning while painting fails the build; they are kept for review in
// QUORVANE_SNAPSHOT_DIR when that names a directory, and otherwise go to the test's temporary
// folder, which is removed with it.
#pragma once

#include <QDir>
#include <QString>

class QWidget;

namespace quorvane::test {

class Snapshots {
public:
    // The directory, made when missing.
    static QDir directory();

    // Saves the window's picture (over a neutral grey desktop where it is translucent) as
    // <name>-light.png or <name>-dark.png, after the scheme the window shows; a failed write
    // fails the test.
    static void save(QWidget& window, const QString& name);
};

} // namespace quorvane::test
