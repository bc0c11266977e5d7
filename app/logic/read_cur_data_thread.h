#pragma once
// One poll of a meter's current values on a worker thread of its own: it waits for the line
// to be connected (opening it when closed) when asked to, selects the device behind a gateway,
// reads the values and totals, and reports each step to the window through a blocking call on
// the user-interface thread. It frees itself when it ends and stays in the worker register
// while it lives.
//
// Events, in order: 1 started; 2 selecting the gateway; 3 reading; 4 values read (the records
// come with it); 5 over. Failures: 100 the line failed while waited for (the thread ends at
// once, without 5); 101, 102, 103 the gateway's; 104 the read failed or the thread was told to
// terminate before it. 5 or 100 is the last call the window receives.

#include <functional>
#include <string>

#include "app/logic/cur_data_records.h"
#include "platform/worker_thread.h"
#include "ports/port.h"

// Called on the user-interface thread with each event; the records are the thread's own and
// are only valid during the call.
using CurDataEventHandler = std::function<void(int code, const CurDataRecords& records)>;

class ReadCurDataThread final : public platform::WorkerThread {
public:
    // Starts running at once, one step below the normal priority.
    ReadCurDataThread(bool waitForPort, std::string number, Port* channel, int gateNumber, CurDataEventHandler onEvent);

    // The last event sent.
    int Code() const { return code_; }

protected:
    void Execute() override;

private:
    // False when the line failed (event 100 sent).
    bool WaitForLine();
    void PollOnce();
    void Notify(int code);

    bool waitForPort_;
    std::string number_;
    Port* channel_;
    int gateNumber_;
    CurDataEventHandler onEvent_;
    CurDataRecords records_;
    int code_ = 0;
};
