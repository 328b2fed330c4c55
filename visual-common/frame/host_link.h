#pragma once
// The host references a plug-in keeps from _ConnectVisualDll: the page area
// its form lives in and the three host cells it writes (progress, meter
// clock, menu-changed flag).

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "interfaces/visual_plugin.h"

namespace varkell::visual {

class HostLink {
public:
    // Keeps a copy of the block (the host's block lives for the whole run,
    // but the plug-in needs only the cells it names).
    void attach(const VisualConnectBlock& block);
    void detach();
    bool isAttached() const { return attached_; }

    // The parent of the plug-in's form; null when the host gave none.
    QWidget* pageArea() const { return pageArea_; }
    int32_t* progressCell() const { return block_.ProgressPercent; }
    void setMeterClock(DateTime value) const;
    // Sets bit 0 of MenuChangedFlag: the host rebuilds the menu at its next tick.
    void requestMenuRebuild() const;

private:
    VisualConnectBlock block_{};
    QPointer<QWidget> pageArea_;
    bool attached_ = false;
};

}  // namespace varkell::visual
