#pragma once

#include <QWidget>

#include <memory>

// A shown top-level widget with a native window of its own, for the player to draw a pane into.
inline std::unique_ptr<QWidget> ShowNativePane()
{
    auto pane = std::make_unique<QWidget>();
    pane->setAttribute(Qt::WA_NativeWindow);
    pane->setAttribute(Qt::WA_DontCreateNativeAncestors);
    pane->resize(352, 288);
    pane->show();
    return pane;
}
