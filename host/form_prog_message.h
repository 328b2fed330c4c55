#pragma once
// "Синхронизация времени": waits for second 30 of the computer clock,
// showing the time four times a second, then lets the broadcasts run once.

#include <QDialog>
#include <functional>

#include "host/host_cells.h"
#include "interfaces/records.h"

class QLabel;
class QPushButton;
class QTimer;

namespace varkell::host {

class TProgMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    using WallClock = std::function<DateTime()>;
    using Broadcasts = std::function<void()>;

    TProgMessage(HostCells& cells, QWidget* parent = nullptr);

    // The computer clock (local time); tests put their own in.
    void setClock(WallClock clock) { clock_ = std::move(clock); }
    // What runs once second 30 is reached.
    void setBroadcasts(Broadcasts broadcasts) { broadcasts_ = std::move(broadcasts); }

    // Starts a new wait, as showing the dialog does.
    void beginWaiting();
    // One tick of TimeSync.
    void tick();
    bool isWaiting() const;
    bool isBroadcasting() const { return broadcasting_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buttonClicked();

    HostCells& cells_;
    WallClock clock_;
    Broadcasts broadcasts_;
    QLabel* text_ = nullptr;        // Text
    QPushButton* button_ = nullptr; // Button
    QTimer* timer_ = nullptr;       // TimeSync
    bool broadcasting_ = false;
};

}  // namespace varkell::host
