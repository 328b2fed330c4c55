/*
 * Keeps a copy of the host's connect block and writes into the host cells it points to. Each
 * setter writes only when the host gave that cell.
 */
#include "visual-common/frame/host_link.h"

namespace varkell::visual {

void HostLink::attach(const VisualConnectBlock& block) {
    block_ = block;
    // The host passes its page-area QWidget as a plain pointer.
    pageArea_ = static_cast<QWidget*>(block.PageArea);
    attached_ = true;
}

void HostLink::detach() {
    block_ = VisualConnectBlock{};
    pageArea_ = nullptr;
    attached_ = false;
}

void HostLink::setMeterClock(DateTime value) const {
    if (block_.MeterDateTime != nullptr) *block_.MeterDateTime = value;
}

void HostLink::requestMenuRebuild() const {
    if (block_.MenuChangedFlag != nullptr) *block_.MenuChangedFlag = kMenuRebuild;
}

}  // namespace varkell::visual
