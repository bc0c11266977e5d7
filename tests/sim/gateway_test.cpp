// The gateway's selection, and the devices behind it answering as themselves.

#include <gtest/gtest.h>

#include "meters.h"
#include "program_end.h"

namespace {

using namespace std::chrono_literals;

// Meter 5 wakes with 08 and has device number "555"; meter 200 (0xC8) wakes with DD.
std::vector<sim::DeviceDescription> TwoMetersBehindAGateway() {
    sim::DeviceDescription five = Meter(0x08);
    five.gatewayNumber = 5;
    five.deviceNumber = "555";
    sim::DeviceDescription twoHundred = Meter(0xDD);
    twoHundred.gatewayNumber = 200;
    return {five, twoHundred};
}

class Gateway : public ::testing::TestWithParam<Transport> {};

// A selection is '$' (0x24) and the number, answered with the number and then '$'. Before any
// selection a wake gets nothing; after one, the selected meter answers as itself, and a new
// selection switches meters on the same line.
TEST_P(Gateway, AnswersTheNumberThenDollarAndConnectsThatDevice) {
    sim::Simulator gateway(TwoMetersBehindAGateway(), Patience(300ms));
    auto line = ProgramEnd::Start(gateway, GetParam());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80}, 0), Bytes{});  // nobody connected yet
    EXPECT_EQ(line->Exchange({0x24, 0x05}, 2), (Bytes{0x05, 0x24}));
    EXPECT_EQ(line->Exchange({0x80, 0x08}, 6), (Bytes{0x08, 0x01, 0x03, '5', '5', '5'}));
    EXPECT_EQ(line->Exchange({0x08}, 0), Bytes{});
    EXPECT_EQ(line->Exchange({0x24, 0xC8}, 2), (Bytes{0xC8, 0x24}));
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
}

// After selecting 5, an unknown number 7 gets no answer and leaves no meter selected, so the wake
// after it goes unanswered.
TEST_P(Gateway, UnknownNumberGetsNoAnswerAndConnectsNobody) {
    sim::Simulator gateway(TwoMetersBehindAGateway(), Patience(300ms));
    auto line = ProgramEnd::Start(gateway, GetParam());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x24, 0x05}, 2), (Bytes{0x05, 0x24}));
    EXPECT_EQ(line->Exchange({0x24, 0x07}, 0), Bytes{});
    EXPECT_EQ(line->Exchange({0x80}, 0), Bytes{});
}

// GatewayEcho sends back the request as it came (24 05) instead of 05 24; after each faulty
// selection no meter answers a wake, and the plain selection at the end is answered, so each fault
// was used up.
TEST_P(Gateway, FaultsOfTheHandshake) {
    struct Case {
        sim::Fault fault;
        Bytes answer;
    };
    const Case cases[] = {
        {sim::Fault::GatewayEcho(), {0x24, 0x05}},
        {sim::Fault::ShortData(1), {0x05}},
        {sim::Fault::NoAnswer(), {}},
    };
    sim::Simulator gateway(TwoMetersBehindAGateway(), Patience(300ms));
    auto line = ProgramEnd::Start(gateway, GetParam());
    ASSERT_TRUE(line);
    for (const auto& c : cases) {
        gateway.Faults().Push(c.fault);
        EXPECT_EQ(line->Exchange({0x24, 0x05}, c.answer.size()), c.answer);
        EXPECT_EQ(line->Exchange({0x80}, 0), Bytes{});  // a failed selection connects nobody
    }
    EXPECT_EQ(line->Exchange({0x24, 0x05}, 2), (Bytes{0x05, 0x24}));
}

INSTANTIATE_TEST_SUITE_P(Transports, Gateway, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return TransportName(info.param); });

// Selection and wake go in one send on the first connection; closing it and connecting again
// starts with no meter selected.
TEST(Gateway, EachConnectionBeginsUnselected) {
    sim::Simulator gateway(TwoMetersBehindAGateway(), Patience(300ms));
    auto first = ProgramEnd::Start(gateway, Transport::Tcp);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Exchange({0x24, 0x05, 0x80}, 3), (Bytes{0x05, 0x24, 0x08}));
    first.reset();
    auto second = ProgramEnd::ConnectTcp(gateway.TcpPort());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Exchange({0x80}, 0), Bytes{});
    EXPECT_EQ(second->Exchange({0x24, 0xC8, 0x80}, 3), (Bytes{0xC8, 0x24, 0xDD}));
}

}  // namespace
