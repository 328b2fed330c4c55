#include "visual-common/profile/profile_read.h"

#include <algorithm>
#include <array>

#include "visual-common/controls/input_guard.h"

namespace varkell::visual {

ProfileRead::ProfileRead(std::vector<ProfilePiece> plan, PeriodEnergy* records, int32_t* count,
                         int32_t capacity, ProfileReadSink sink, QObject* parent)
    : QObject(parent), plan_(std::move(plan)), records_(records), count_(count), capacity_(capacity),
      sink_(std::move(sink)) {
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, [this] { readNextPiece(); });
}

void ProfileRead::start() {
    if (running_) return;
    running_ = true;
    cancelled_ = false;
    next_ = 0;
    inPieces_ = 0;
    started_.start();
    turn_.start();
}

void ProfileRead::cancel() {
    if (running_) cancelled_ = true;
}

void ProfileRead::stop() {
    if (!running_) return;
    if (inTurn_) {
        cancelled_ = true;
        return;
    }
    finish(ProfileReadEnd::Cancelled);
}

void ProfileRead::readNextPiece() {
    if (!running_) return;
    // A piece is a page operation: the plug-in stays mapped and its pages
    // stay put while it is on the stack.
    const OperationScope operation;
    inTurn_ = true;
    struct TurnEnd {
        bool& flag;
        ~TurnEnd() { flag = false; }
    } turnEnd{inTurn_};
    if (cancelled_) return finish(ProfileReadEnd::Cancelled);
    if (next_ >= plan_.size()) return finish(ProfileReadEnd::Done);
    const ProfilePiece piece = plan_[next_++];
    if (piece.count <= 0 || piece.count > kMostPieceBuffer || *count_ < 0) return finish(ProfileReadEnd::Failed);
    if (piece.count > capacity_ - *count_) return finish(ProfileReadEnd::StoreFull);
    // A device library may fill more records than it was asked for: the
    // piece lands in a buffer of its own and only its records reach the store.
    std::array<PeriodEnergy, kMostPieceBuffer> buffer{};
    const qint64 pieceStart = started_.nsecsElapsed();
    const bool read =
        sink_.readPiece && sink_.readPiece(fromCivilMinutes(piece.startMinute), piece.count, buffer.data());
    inPieces_ += started_.nsecsElapsed() - pieceStart;
    if (!read) return finish(ProfileReadEnd::Failed);
    PeriodEnergy* into = records_ + *count_;
    std::copy_n(buffer.begin(), piece.count, into);
    *count_ += piece.count;
    for (int k = 0; k < piece.count; ++k) {
        if (sink_.showRecord) sink_.showRecord(into[k]);
    }
    turn_.start();
}

void ProfileRead::finish(ProfileReadEnd end) {
    running_ = false;
    turn_.stop();
    if (sink_.finished) sink_.finished(end);
}

}  // namespace varkell::visual
