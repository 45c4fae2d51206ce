// Keyboard access to the controls of a window: Tab and Shift+Tab visit them in reading order,
// and the plain Qt controls among them answer the keys the kit's own controls answer and show
// the focus ring.
//
// Qt would visit controls in the order they were made, which is not the order a person reads:
// rows that arrive later (answers, variations, custom presets), the error banner made on the
// first error and the editor made anew on every switch between draft and result would come
// last. The reading order is the order of the layouts, each widget before its children; what
// no layout places comes after, in stacking order (the editor card lowers its editor below its
// corner buttons). A root view moves the focus through it from its focusNextPrevChild(), which
// Tab reaches from every control inside.
#pragma once

#include <vector>

class QWidget;

namespace quorvane {

class KeyboardNavigation {
public:
    // Equips the plain Qt controls inside the root. Cheap enough to repeat after every re-read,
    // as rows come and go.
    static void apply(QWidget& root);

    // Moves the focus to the next (or the previous) control in reading order from the one that
    // has it, round from the last to the first. False when no control inside can take it.
    static bool focusNextPrevious(const QWidget& root, bool next);

    // The widgets inside the root that Tab stops at, hidden ones included, in reading order.
    static std::vector<QWidget*> readingOrder(const QWidget& root);

    // A widget drawn away from the place it holds in a layout (the panel's action bar, kept in
    // sight while its place in the scrolling column is away) is read at that place, where the
    // placeholder stands; not where it is drawn.
    static void readAt(QWidget& placeholder, QWidget& content);
};

} // namespace quorvane
