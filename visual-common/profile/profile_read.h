#pragma once
// The load-profile read, driven by the event loop: each turn reads one
// planned piece through the device library into the profile store,
// shows its records and returns to the event loop, so the window stays live
// without any nested event processing. Nothing of the read is on the call
// stack between two turns: a cancel, a disconnect or the page going away
// simply ends it before the next piece.

#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-common/profile/profile_plan.h"

namespace varkell::visual {

enum class ProfileReadEnd {
    Done,
    Cancelled,
    Failed,
    StoreFull,  // the next piece would not fit into the store: nothing of it was read
};

// The records a piece read may fill, whatever it asked for.
inline constexpr int kMostPieceBuffer = 16;

struct ProfileReadSink {
    // Reads `count` records from `start` into `records`; false ends the read.
    std::function<bool(DateTime start, int count, PeriodEnergy* records)> readPiece;
    // One record read, in time order.
    std::function<void(const PeriodEnergy& record)> showRecord;
    // The read is over (also after a cancel).
    std::function<void(ProfileReadEnd end)> finished;
};

class ProfileRead final : public QObject {
public:
    // `records` holds `capacity` records; `count` is the store's record
    // count, which grows by each piece read.
    ProfileRead(std::vector<ProfilePiece> plan, PeriodEnergy* records, int32_t* count, int32_t capacity,
                ProfileReadSink sink, QObject* parent = nullptr);

    // The first piece is read on the next turn of the event loop.
    void start();
    // The piece being shown is the last one; `finished` follows on the next turn.
    void cancel();
    // Ends the read now when no piece is on the call stack; inside a piece
    // (a disconnect from a message box of it) the same as cancel().
    void stop();
    bool isRunning() const { return running_; }
    // Time spent inside the device library's piece reads, and in all, since
    // start(): what the read itself adds to the line is the difference.
    qint64 pieceNanoseconds() const { return inPieces_; }
    qint64 elapsedNanoseconds() const { return started_.isValid() ? started_.nsecsElapsed() : 0; }

private:
    void readNextPiece();
    void finish(ProfileReadEnd end);

    std::vector<ProfilePiece> plan_;
    std::size_t next_ = 0;
    PeriodEnergy* records_;
    int32_t* count_;
    int32_t capacity_;
    ProfileReadSink sink_;
    QTimer turn_;
    bool running_ = false;
    bool cancelled_ = false;
    bool inTurn_ = false;
    QElapsedTimer started_;
    qint64 inPieces_ = 0;
};

}  // namespace varkell::visual
