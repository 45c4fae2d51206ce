/*
 * Chooses where view-test snapshots go and writes them there. directory() takes
 * QUORVANE_SNAPSHOT_DIR when it is set and non-empty, otherwise a "snapshots" folder in the temp
 * directory, and creates it. save() renders the window over mid-grey and writes a PNG whose suffix
 * follows the window's colour scheme.
 */
#include "support/Snapshots.h"

#include "support/Render.h"
#include "ui/kit/ColorScheme.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

namespace quorvane::test {

QDir Snapshots::directory() {
    const char* path = std::getenv("QUORVANE_SNAPSHOT_DIR");
    // TMPDIR lies in the test's private home, which goes when the test process ends.
    const QString chosen = path != nullptr && *path != '\0'
                               ? QString::fromLocal8Bit(path)
                               : QDir::temp().filePath(QStringLiteral("snapshots"));
    QDir directory(chosen);
    // mkpath(".") creates the directory and any missing parents. On failure the test is marked
    // failed but the QDir is still returned, so the write in save() fails as well.
    if (!directory.mkpath(QStringLiteral("."))) {
        ADD_FAILURE() << "cannot make the snapshot directory " << chosen.toStdString();
    }
    return directory;
}

void Snapshots::save(QWidget& window, const QString& name) {
    const QDir folder = directory();
    const bool dark = ColorScheme::of(&window) == ColorScheme::Scheme::dark;
    const QString file =
        folder.filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    // The grey fills in behind any translucent part of the window. A false from QImage::save fails
    // the test and names the file.
    EXPECT_TRUE(render(window, QColor(128, 128, 128)).save(file)) << file.toStdString();
}

} // namespace quorvane::test
