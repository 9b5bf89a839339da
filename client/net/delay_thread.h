// The status probe of one server-list row: it waits the delay its creator (the server selection
// screen) passes and then reports that delay as the row's result, or, for a delay of 4000 ms or more,
// reports a time-out after 4000 ms. It measures nothing itself. The wait runs on the program's clock
// from the moment the probe is made, so a run on the virtual clock gets its results in the same tick
// every time.
#pragma once

#include <cstdint>
#include <functional>

#include "client/net/thread.h"
#include "platform/clock.h"

class CDelayThread : public CThread {
public:
    static constexpr int kTimeoutMs = 4000;
    static constexpr int kTimedOut = -2;   // result of a row whose probe timed out
    // Marks the row answered and stores its result (the screen writes the current zone's row).
    using ResultSink = std::function<void(int rowIndex, int result)>;

    CDelayThread(std::uint8_t rowFlag, int delay, std::uint16_t rowValue, int rowIndex, ResultSink sink);
    ~CDelayThread() override;

    // Ends the wait at once and waits for the thread; a stopped probe reports nothing.
    void Stop();

    int RowIndex() const { return m_iRowIndex; }
    int Delay() const { return m_iDelay; }
    std::uint16_t RowValue() const { return m_wRowValue; }
    std::uint8_t RowFlag() const { return m_byRowFlag; }

protected:
    void Run() override;

private:
    const int m_iRowIndex;
    const int m_iDelay;
    const std::uint16_t m_wRowValue;
    const std::uint8_t m_byRowFlag;
    const ResultSink m_sink;
    platform::ClockWait m_wait;
};
