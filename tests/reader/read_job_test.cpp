/*
 * Launches LorvenixiveDataClass jobs on their own threads with a test body, then checks the
 * progress codes each job sends, from 1 to the final 21, and what happens to its line. The fixture
 * installs its TPortManager as GlobalPortManager, and on teardown waits until WorkerRegister holds
 * no jobs before clearing it. ProgressRecorder collects codes sent from a job's thread and lets
 * the test block until a given code arrives. DiallingLine is a line that stays in the dialling
 * state. The last test checks GetStatusText over the whole code range.
 */
#include "reader/lorvenixive_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "ports/tsocket.h"
#include "protocol/read_status.h"
#include "support/loopback_peer.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

// The listening window: records every code with its tag, and lets the test wait for one.
class ProgressRecorder {
public:
    TReaderProgressEvent Handler() {
        // onCode runs before the lock is taken, so a callback may join threads or call into the
        // job without holding up other waiters.
        return [this](int tag, int code) {
            if (onCode) onCode(code);
            std::lock_guard<std::mutex> guard(lock_);
            codes_.push_back(code);
            tags_.push_back(tag);
            arrived_.notify_all();
        };
    }
    // Returns true once the code has arrived, even if it came before this call, and false when the
    // limit passes without it.
    bool WaitFor(int code, std::chrono::milliseconds limit = 5s) {
        std::unique_lock<std::mutex> guard(lock_);
        return arrived_.wait_for(guard, limit, [&] {
            return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
        });
    }
    // Returns a copy, so the test can compare it while the job keeps sending.
    std::vector<int> Codes() {
        std::lock_guard<std::mutex> guard(lock_);
        return codes_;
    }
    std::vector<int> Tags() {
        std::lock_guard<std::mutex> guard(lock_);
        return tags_;
    }

    // Runs on the job's thread before the code is recorded; set before the job starts.
    std::function<void(int code)> onCode;

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<int> codes_;
    std::vector<int> tags_;
};

// A line that never finishes dialling, like a modem line waiting for its result.
class DiallingLine final : public Port {
public:
    // The state is set at construction. Open only counts its calls and fails, and reads and writes
    // move no bytes.
    DiallingLine() { state = kPortDialling; }
    bool Open(const std::string&) override {
        ++opens;
        return false;
    }
    void Read(uint8_t*, unsigned, unsigned& got) override { got = 0; }
    void Write(const uint8_t*, unsigned, unsigned& put) override { put = 0; }
    // Atomic, because the job's thread may call Open while the test reads the count.
    std::atomic<int> opens{0};
};

class ReadJobTest : public testing::Test {
protected:
    // Jobs take their lines from GlobalPortManager, so the manager is installed before any job
    // starts.
    ReadJobTest() { GlobalPortManager = &manager; }
    ~ReadJobTest() override {
        // Waits for every job to end before the pointer is cleared, since a running job may still
        // use the manager.
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s)) << "a job never ended";
        GlobalPortManager = nullptr;
    }

    LorvenixiveDataClass* Launch(bool ownPort, const std::string& connect, Port* line,
                                 int connectType = 0) {
        // Tag 7 comes back with every code. body is read here, so each test sets it before
        // launching.
        return LorvenixiveDataClass::Launch(7, ownPort, connect, line, 0, progress.Handler(),
                                            false, true, connectType, {}, body);
    }
    // A TCP line from the manager, as the windows take it for a job that opens it itself.
    Port* TakeSocket(const std::string& connect) {
        Port* line = manager.GetSocket(connect);
        EXPECT_NE(line, nullptr);
        return line;
    }
    // Given back: the manager hands out the same address again.
    bool GivenBack(const std::string& connect) {
        // A line handed out again means the job gave its line back. The probe is released at once,
        // so the next check can take it again.
        Port* again = manager.GetSocket(connect);
        if (again == nullptr) return false;
        manager.ReleasePort(again);
        return true;
    }

    RecordingUiBridge bridge;
    TPortManager manager;
    ProgressRecorder progress;
    ReadJobBody body;  // what the jobs of Launch run
};

TEST_F(ReadJobTest, ASuccessfulReadReportsItsCodesBetweenStartAndEnd) {
    LoopbackListener listener;
    std::atomic<int> stateSeenByBody{0};
    body = [&](LorvenixiveDataClass& job) {
        // Written on the job's thread; it is atomic because the test reads it afterwards.
        stateSeenByBody = job.Channel->state.load();
        job.SetProgress(kStatusDevice);
        job.DeviceNumber = "12345";
        job.SetProgress(kStatusNumberReceived);
        job.SetProgress(kStatusDone);
    };
    Launch(true, listener.ConnectString(), TakeSocket(listener.ConnectString()));
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    // Code 1 is sent while the line opens. 3, 6 and 5 come from the body, then 22 as the line
    // closes and 21 at the end.
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 3, 6, 5, 22, 21}));
    EXPECT_EQ(progress.Tags(), std::vector<int>(6, 7));
    EXPECT_EQ(stateSeenByBody.load(), kPortConnected);  // the job opened the line first
    // The codes arrive before the job leaves the register, so the test waits for that before
    // checking that the line was given back.
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
    EXPECT_TRUE(GivenBack(listener.ConnectString()));
}

TEST_F(ReadJobTest, ALineThatFailsToOpenEndsWithOneFailureCode) {
    RefusingLoopbackPort refusing;
    std::atomic<bool> bodyRan{false};
    body = [&](LorvenixiveDataClass&) { bodyRan = true; };
    Launch(true, refusing.ConnectString(), TakeSocket(refusing.ConnectString()));
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    // When the line does not open, code 100 takes the body's place, yet the line is still closed
    // (22) and given back.
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 100, 22, 21}));
    EXPECT_FALSE(bodyRan);
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
    EXPECT_TRUE(GivenBack(refusing.ConnectString()));
}

TEST_F(ReadJobTest, AJobToldToOpenALineItWasNotGivenFailsWithoutGivingOneBack) {
    std::atomic<bool> bodyRan{false};
    body = [&](LorvenixiveDataClass&) { bodyRan = true; };
    Launch(true, "127.0.0.1:1", nullptr);
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    // With no line there is nothing to close, so 22 is missing.
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 100, 21}));
    EXPECT_FALSE(bodyRan);
}

TEST_F(ReadJobTest, TerminateEndsTheWaitForADiallingLine) {
    DiallingLine line;  // not the manager's: it leaves the line to the test
    std::atomic<bool> bodyRan{false};
    body = [&](LorvenixiveDataClass&) { bodyRan = true; };
    LorvenixiveDataClass* job = Launch(true, "84951234567", &line);
    ASSERT_TRUE(progress.WaitFor(kStatusOpeningChannel));
    EXPECT_FALSE(progress.WaitFor(kStatusJobEnded, 300ms));  // still waiting for the dial
    // Terminate alone ends the wait for the dial within one second, and no 100 is sent.
    job->Terminate();
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded, 1s));
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 22, 21}));
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(line.opens.load(), 0);  // a dialling line is waited for, never reopened
}

TEST_F(ReadJobTest, StopAndTerminateDuringAHangingConnectSendNoFailureCode) {
    LoopbackListener listener(0);
    // With the listen backlog full, the connect does not complete and the job stays inside it.
    listener.FillBacklog();
    Port* line = TakeSocket(listener.ConnectString());
    LorvenixiveDataClass* job = Launch(true, listener.ConnectString(), line);
    ASSERT_TRUE(progress.WaitFor(kStatusOpeningChannel));
    EXPECT_FALSE(progress.WaitFor(kStatusJobEnded, 300ms));  // inside the connect
    // What the poll window's watchdog does: terminate the job and stop its line.
    job->Terminate();
    // After both calls the job ends with 22 and 21, and without the failure code 100.
    line->Stop();
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded, 1s));
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 22, 21}));
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
    EXPECT_TRUE(GivenBack(listener.ConnectString()));
}

TEST_F(ReadJobTest, AStopDuringATransferEndsTheJobWithItsEndCodes) {
    LoopbackListener listener;
    body = [](LorvenixiveDataClass& job) {
        job.SetProgress(kStatusDevice);
        unsigned got = 0;
        job.Channel->Read(job.RecvData, 16, got);  // blocks until stopped
        // A terminated body returns before its failure code, so the codes end with 3, 22, 21.
        if (job.Terminated()) return;
        job.SetProgress(kStatusNoDevice);
    };
    Port* line = TakeSocket(listener.ConnectString());
    LorvenixiveDataClass* job = Launch(true, listener.ConnectString(), line);
    LoopbackPeer peer = listener.Accept(2s);
    ASSERT_TRUE(progress.WaitFor(kStatusDevice));

    // The watchdog's ticks reach the line, and a received byte sets them back.
    job->ChannelTick();
    job->ChannelTick();
    EXPECT_EQ(job->ChannelIdleTime(), 2);
    // The byte is taken by the Read on the job's thread, so the test polls for up to two seconds
    // for the idle time to fall to 0.
    peer.Send({0x55});
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (job->ChannelIdleTime() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(job->ChannelIdleTime(), 0);

    EXPECT_FALSE(progress.WaitFor(kStatusJobEnded, 200ms));  // still reading
    job->Terminate();
    line->Stop();
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded, 2s));
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 3, 22, 21}));
}

TEST_F(ReadJobTest, TheWatchdogMayTickWhileTheJobGivesItsLineBack) {
    LoopbackListener listener;
    std::atomic<LorvenixiveDataClass*> running{nullptr};
    std::atomic<bool> ticking{true};
    std::thread watchdog;
    body = [&](LorvenixiveDataClass& job) {
        running = &job;
        // This thread keeps calling the watchdog's two methods while the body returns and the job
        // gives its line back.
        watchdog = std::thread([&] {
            while (ticking.load()) {
                running.load()->ChannelTick();
                running.load()->ChannelIdleTime();
            }
        });
    };
    // Like the poll window, the test forgets the job on its code 21.
    progress.onCode = [&](int code) {
        // At code 21, on the job's thread, ticking stops and the thread is joined before the job
        // is forgotten. The job then has no line, so its idle time is 0.
        if (code != kStatusJobEnded) return;
        ticking = false;
        watchdog.join();
        EXPECT_EQ(running.load()->ChannelIdleTime(), 0);  // no line any more
    };
    Launch(true, listener.ConnectString(), TakeSocket(listener.ConnectString()));
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 22, 21}));
}

TEST_F(ReadJobTest, AJobOnALineItDoesNotOwnNeverOpensWaitsForOrGivesItBack) {
    struct Case {
        int connectType;
        std::vector<int> codes;
    };
    // Connect types 0 and 2 send 3 before 104, and type 4 sends 4. No case sends 22, since the job
    // does not own the line.
    const Case cases[] = {
        {0, {1, 3, 104, 21}},  // a serial device: the device read
        {2, {1, 3, 104, 21}},  // TCP: the device read
        {4, {1, 4, 104, 21}},  // the archiver download
    };
    for (const Case& c : cases) {
        ProgressRecorder recorder;
        DiallingLine line;  // a job that waited for it would never end
        // The program's body of the kind, which finds no device on a line that never answers.
        LorvenixiveDataClass::Launch(0, false, "", &line, 0, recorder.Handler(), true, true,
                                     c.connectType);
        ASSERT_TRUE(recorder.WaitFor(kStatusJobEnded)) << c.connectType;
        EXPECT_EQ(recorder.Codes(), c.codes) << c.connectType;
        EXPECT_EQ(line.opens.load(), 0);
        // Waits for the job to leave the register before the next case, since line lives on this
        // loop's stack.
        ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
    }
}

TEST_F(ReadJobTest, WithoutABodyTheJobSendsOnlyItsStartAndEnd) {
    body = nullptr;
    DiallingLine line;
    Launch(false, "", &line);
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    // With no body the job sends only 1 and 21; it does not own the line, so there is no 22.
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 21}));
}

TEST_F(ReadJobTest, AnExceptionInTheBodyStillEndsWithTheEndCodes) {
    LoopbackListener listener;
    body = [](LorvenixiveDataClass& job) {
        job.SetProgress(kStatusDevice);
        throw std::runtime_error("device gone");
    };
    Launch(true, listener.ConnectString(), TakeSocket(listener.ConnectString()));
    ASSERT_TRUE(progress.WaitFor(kStatusJobEnded));
    // The exception does not escape the job: the codes still end with 22 and 21, and the line is
    // given back.
    EXPECT_EQ(progress.Codes(), std::vector<int>({1, 3, 22, 21}));
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
    EXPECT_TRUE(GivenBack(listener.ConnectString()));
}

TEST_F(ReadJobTest, AJobStartsWithEmptyFieldsAndItsOwnReceiveBuffer) {
    std::atomic<bool> checked{false};
    body = [&](LorvenixiveDataClass& job) {
        EXPECT_EQ(job.Channel, nullptr);
        // RecvData points one byte into the 1026-byte RecvBuffer.
        EXPECT_EQ(job.RecvData, job.RecvBuffer.data() + 1);
        EXPECT_EQ(job.RecvBuffer.size(), 1026u);
        EXPECT_EQ(job.GateNumber, 5);
        EXPECT_TRUE(job.ReadAll);
        EXPECT_FALSE(job.ReadHourArchive);
        EXPECT_EQ(job.ConnectString, "COM4");
        EXPECT_TRUE(job.DeviceNumber.empty());
        EXPECT_EQ(job.MainFile, nullptr);
        EXPECT_EQ(job.HourMark | job.DayMark | job.MonthMark | job.JurnalMark, 0u);
        EXPECT_EQ(job.DevicesRead, 0);
        // Without a line the watchdog's calls do nothing.
        job.ChannelTick();
        EXPECT_EQ(job.ChannelIdleTime(), 0);
        checked = true;
    };
    // Uses tag 3, does not own the line, takes COM4, no line, gate 5 and no handler, so no codes
    // are heard.
    LorvenixiveDataClass::Launch(3, false, "COM4", nullptr, 5, nullptr, true, false, 0, {}, body);
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));  // runs and frees itself unheard
    EXPECT_TRUE(checked);
}

TEST(ReadJobStatusText, GivesTheTextOfEveryCode) {
    const std::string unknown = "Не известный код";
    // These codes have an empty text, which differs from the unknown-code text.
    for (int code : {0, 18, 19, 20, 21, 26}) {
        EXPECT_EQ(LorvenixiveDataClass::GetStatusText(code), "") << code;
    }
    // Codes just past either range (27, 112), between the ranges (99) or negative (-1) get the
    // text meaning "unknown code".
    for (int code : {27, 99, 112, -1}) {
        EXPECT_EQ(LorvenixiveDataClass::GetStatusText(code), unknown) << code;
    }
    // Walks from 1 to 26, jumps from 26 to 100 and stops after 111: 25, 26, 100, 101, and so on up
    // to 111.
    for (int code = 1; code <= 111; code = code == 26 ? 100 : code + 1) {
        EXPECT_NE(LorvenixiveDataClass::GetStatusText(code), unknown) << code;
    }
    // These five texts mean, in order: establishing the link channel, closing the link channel,
    // the link channel does not connect, the current data were not written, and the archiver is
    // empty.
    EXPECT_EQ(LorvenixiveDataClass::GetStatusText(1), "Устанавливаем канал связи");
    EXPECT_EQ(LorvenixiveDataClass::GetStatusText(22), "Закрываем канал связи");
    EXPECT_EQ(LorvenixiveDataClass::GetStatusText(100), "Канал связи не устанавливает соединение");
    EXPECT_EQ(LorvenixiveDataClass::GetStatusText(109), "Текущие данные небыли записаны");
    EXPECT_EQ(LorvenixiveDataClass::GetStatusText(111), "Архиватор пуст");
}

}  // namespace
