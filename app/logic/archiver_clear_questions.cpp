/*
 * Builds the confirmation questions, each a text and its caption, shown before the archiver is
 * cleared: the first is always there, and a second is added when no download happened in this
 * window.
 */
#include "app/logic/archiver_clear_questions.h"

std::vector<ClearQuestion> ArchiverClearQuestions(bool downloadedInThisWindow) {
    std::vector<ClearQuestion> questions{{"Очистить архиватор?", "Завершение чтения"}};
    // Without a download here, records that were never read would be lost, so a stronger warning
    // follows the first question.
    if (!downloadedInThisWindow)
        questions.push_back(
            {"Архиватор не был полностью считан в этом окне. Все архивы всех приборов, хранящиеся в "
             "архиваторе, будут удалены без возможности восстановления, и те из них, что не были "
             "считаны раньше, будут потеряны. Всё равно очистить архиватор?",
             "Очистка архиватора"});
    return questions;
}
