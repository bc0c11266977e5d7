// The reading window's rules without a widget: controls per kind, the message line per code,
// the gateway field's check, the job's outcome and the questions before the archiver is cleared.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/logic/archiver_clear_questions.h"
#include "app/logic/gate_number_text.h"
#include "app/logic/read_job_outcome.h"
#include "app/logic/read_progress_text.h"
#include "app/logic/read_window_layout.h"

namespace {

// Each row pins one connection kind's whole layout together with the caption KindCaption gives it.
// Kind 1 opens with the dial controls shown and all three job buttons off. Kinds 3 and -1 fall
// back to the plain caption with every job button off.
TEST(ReadWindowLayout, EachKindShowsAndEnablesItsOwnControls) {
    struct Case {
        int kind;
        bool archiver;
        std::string caption;
        int width;
        bool dial;
        // An empty optional means the layout places no picture frame, while kind 2 expects frame
        // 0, so a frame at 0 and no frame are told apart.
        std::optional<int> frame;
        bool read, readAll, clear;
        std::string windowCaption;
    };
    const Case cases[] = {
        {0, false, "Порт:", 160, false, std::nullopt, true, true, true, "Лорвеникс через прямое соединение"},
        {1, false, "Номер:", 200, true, 37, false, false, false, "Лорвеникс через модем"},
        {2, false, "Адрес:", 250, false, 0, true, true, true, "Лорвеникс через TCP/IP"},
        {4, true, "", 0, false, std::nullopt, false, true, true, "Лорвеникс из архиватора"},
        // A kind the window cannot read with offers no button that would start a job.
        {3, true, "", 0, false, std::nullopt, false, false, false, "Лорвеникс"},
        {-1, true, "", 0, false, std::nullopt, false, false, false, "Лорвеникс"},
    };
    for (const Case& c : cases) {
        // The trace tags each failure with its kind, since every row is checked by the same lines.
        SCOPED_TRACE(c.kind);
        const ReadWindowLayout layout = LayoutFor(c.kind);
        EXPECT_EQ(layout.archiver, c.archiver);
        EXPECT_EQ(layout.numberCaption, c.caption);
        EXPECT_EQ(layout.numberWidth, c.width);
        EXPECT_EQ(layout.dialControls, c.dial);
        EXPECT_EQ(layout.pictureFrame, c.frame);
        EXPECT_EQ(layout.readEnabled, c.read);
        EXPECT_EQ(layout.readAllEnabled, c.readAll);
        EXPECT_EQ(layout.clearEnabled, c.clear);
        EXPECT_EQ(KindCaption(c.kind), c.windowCaption);
    }
}

// ProgressMessageLine returns no value when the window adds no line. A prefix of 0 drops the
// leading number and colon, as the first two rows show for code 3 with prefixes 0 and 3.
TEST(ReadProgressText, LinesCarryTheGatewayOrDeviceCountExceptForTheWholeJob) {
    struct Case {
        int code;
        int prefix;
        std::optional<std::string> line;
    };
    // Codes 5 and 22 ignore even a non-zero prefix. The unknown code 999 still gets a prefixed
    // fallback line, so an unlisted code is shown rather than dropped.
    const Case cases[] = {
        {3, 0, "Устанавливаем связь с прибором"},
        {3, 3, "3: Устанавливаем связь с прибором"},
        {104, 12, "12: Нет связи с прибором"},
        {6, 1, "1: Номер прибора получен"},
        {9, 255, "255: Получаем суточный архив"},
        // Codes 5 and 22 speak of the whole job, not of one device.
        {5, 12, "Передача данных завершена без ошибок"},
        {22, 12, "Закрываем канал связи"},
        // No text: no line.
        {21, 12, std::nullopt},
        // Record dates fill fields only.
        {18, 0, std::nullopt},
        {19, 4, std::nullopt},
        {20, 0, std::nullopt},
        {26, 0, std::nullopt},
        {999, 2, "2: Не известный код"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ProgressMessageLine(c.code, c.prefix), c.line);
    }
    // Code 21 also yields no line but is not a fields-only code. Having no line and filling fields
    // only are therefore separate questions, and only the four record-date codes answer yes to
    // both.
    EXPECT_TRUE(CodeFillsFieldsOnly(18) && CodeFillsFieldsOnly(19) && CodeFillsFieldsOnly(20) && CodeFillsFieldsOnly(26));
    EXPECT_FALSE(CodeFillsFieldsOnly(6) || CodeFillsFieldsOnly(21) || CodeFillsFieldsOnly(5));
    // MessagePrefixNumber takes its second argument for the archiver and its third otherwise. The
    // prefix is a running device count in one case and the gateway number in the other.
    EXPECT_EQ(MessagePrefixNumber(true, 2, 9), 2) << "the archiver counts devices";
    EXPECT_EQ(MessagePrefixNumber(false, 2, 9), 9) << "other kinds name the gateway";
}

// Accepted text is rewritten plain, so "007" gives value 7 shown as "7" and "+12" gives "12". A
// leading space, trailing letters, a minus sign, 256 and a twenty-digit number are refused, while
// empty text is Unchanged rather than refused.
TEST(GateNumberText, ZeroToTwoHundredFiftyFiveAreTakenAndWrittenPlain) {
    using Outcome = GateNumberCheck::Outcome;
    struct Case {
        std::string text;
        Outcome outcome;
        int value;
        std::string shown;
    };
    const Case cases[] = {
        {"", Outcome::Unchanged, 0, ""},
        {"0", Outcome::Accepted, 0, "0"},
        {"1", Outcome::Accepted, 1, "1"},
        {"007", Outcome::Accepted, 7, "7"},
        {"+12", Outcome::Accepted, 12, "12"},
        {"255", Outcome::Accepted, 255, "255"},
        {"256", Outcome::Refused, 0, ""},
        {"-1", Outcome::Refused, 0, ""},
        {"abc", Outcome::Refused, 0, ""},
        {"12a", Outcome::Refused, 0, ""},
        {" 5", Outcome::Refused, 0, ""},
        {"99999999999999999999", Outcome::Refused, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GateNumberCheck check = CheckGateNumberText(c.text);
        EXPECT_EQ(check.outcome, c.outcome);
        // Only accepted rows have their value and text compared; for the other outcomes the
        // outcome alone is checked.
        if (c.outcome == Outcome::Accepted) {
            EXPECT_EQ(check.value, c.value);
            EXPECT_EQ(check.text, c.shown);
        }
    }
}

// A device list's gateway field as the reading window opened for its device shows it, and the
// message a press refuses the field with: the list's fault, told as the poll tells it, while the
// field still shows what the list holds; the typed-number message once the person has typed.
TEST(GateNumberText, AListedFieldThatNamesNoGatewayIsShownAsStoredAndToldAsTheListsFault) {
    // An empty listed field is shown as "0" and names gateway 0. A field that names no gateway
    // stays on screen exactly as the list holds it, such as "300" or " 5", so the person sees what
    // is stored.
    const struct {
        std::string field;
        std::string shown;
        std::string fault;  // empty: the field names a gateway
    } listed[] = {
        {"", "0", ""},
        {"0", "0", ""},
        {"007", "7", ""},
        {"255", "255", ""},
        {"300", "300", "Ошибка в списке приборов: номер шлюза \"300\" должен быть от 0 до 255"},
        {"256", "256", "Ошибка в списке приборов: номер шлюза \"256\" должен быть от 0 до 255"},
        {"-1", "-1", "Ошибка в списке приборов: номер шлюза \"-1\" должен быть от 0 до 255"},
        {"abc", "abc", "Ошибка в списке приборов: номер шлюза \"abc\" должен быть от 0 до 255"},
        {" 5", " 5", "Ошибка в списке приборов: номер шлюза \" 5\" должен быть от 0 до 255"},
    };
    for (const auto& c : listed) {
        SCOPED_TRACE("field \"" + c.field + "\"");
        EXPECT_EQ(ListedGateText(c.field), c.shown);
        // ListedGateFault is empty exactly when the field names a gateway in these rows. The check
        // after it ties the fault to the press: a shown field with a fault is refused, and one
        // without is not.
        EXPECT_EQ(ListedGateFault(c.field), c.fault);
        // What the window shows of a field that names no gateway is refused at every press.
        EXPECT_EQ(CheckGateNumberText(c.shown).outcome == GateNumberCheck::Outcome::Refused, !c.fault.empty());
    }

    // GateNumberRefusedText gives the list's fault only when the shown text still equals a listed
    // field that names no gateway. Typed-over text such as "301", an empty listed field, or "300"
    // over a valid "7" all get the typed-number message instead.
    const std::string typed = "Вы ввели неправильное число. Должно быть от 1 до 255";
    const struct {
        std::string shown, listedField, message;
    } refusals[] = {
        {"300", "300", "Ошибка в списке приборов: номер шлюза \"300\" должен быть от 0 до 255"},
        {"abc", "abc", "Ошибка в списке приборов: номер шлюза \"abc\" должен быть от 0 до 255"},
        {"301", "300", typed},  // typed over the list's field
        {"300", "", typed},     // a window opened without a device
        {"300", "7", typed},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.shown + " over \"" + c.listedField + "\"");
        EXPECT_EQ(GateNumberRefusedText(c.shown, c.listedField), c.message);
    }
}

// In these rows a job has ended once code 21 arrives. Success further needs code 5 and no failure
// code in the whole job: 1, 5, 106, 21 fails even though 5 came first.
TEST(ReadJobOutcome, OnlyAnEndedJobThatFinishedWithoutFailureSucceeds) {
    struct Case {
        const char* what;
        std::vector<int> codes;
        bool ended, succeeded;
    };
    const Case cases[] = {
        {"nothing yet", {}, false, false},
        {"running", {1, 3, 6, 9}, false, false},
        {"good reading", {1, 3, 6, 9, 5, 22, 21}, true, true},
        {"line failed", {1, 100, 22, 21}, true, false},
        {"stopped before the end", {1, 3, 6, 9, 22, 21}, true, false},
        {"a failure after code 5 still counts", {1, 5, 106, 21}, true, false},
        {"archiver empty", {1, 4, 111, 22, 21}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadJobOutcome outcome;
        // Codes are fed one at a time in arrival order, as the window would pass them on.
        for (int code : c.codes) outcome.Code(code);
        EXPECT_EQ(outcome.Ended(), c.ended);
        EXPECT_EQ(outcome.Succeeded(), c.succeeded);
    }
    // The object keeps its state across jobs, so JobStarted must come before each new one. Without
    // it the earlier success would still be reported.
    ReadJobOutcome again;
    for (int code : {1, 5, 21}) again.Code(code);
    ASSERT_TRUE(again.Succeeded());
    again.JobStarted();
    EXPECT_FALSE(again.Succeeded()) << "a new job forgets the last one's success";
    for (int code : {1, 104, 21}) again.Code(code);
    EXPECT_FALSE(again.Succeeded());
}

// Passing true, meaning a good download in this window, gives one question. Passing false adds a
// second question whose text is checked only for the words about deletion and loss, so rewording
// the rest keeps this test passing.
TEST(ArchiverClearQuestions, WithoutAGoodDownloadHereASecondQuestionSaysWhatIsLost) {
    const auto afterDownload = ArchiverClearQuestions(true);
    ASSERT_EQ(afterDownload.size(), 1u);
    EXPECT_EQ(afterDownload[0].text, "Очистить архиватор?");
    EXPECT_EQ(afterDownload[0].caption, "Завершение чтения");

    const auto without = ArchiverClearQuestions(false);
    ASSERT_EQ(without.size(), 2u);
    EXPECT_EQ(without[0].text, "Очистить архиватор?");
    EXPECT_NE(without[1].text.find("будут удалены"), std::string::npos);
    EXPECT_NE(without[1].text.find("потеряны"), std::string::npos);
}

}  // namespace
