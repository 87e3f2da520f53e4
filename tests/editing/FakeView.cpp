/*
 * Answers the editor's "Save changes?" from the test's scripted queue, counting every question and
 * failing the test when none is queued.
 */
#include "FakeView.h"

#include <gtest/gtest.h>

namespace vrok::test {

bool FakeView::askSaveChanges()
{
    ++questions;
    if (answers.empty()) {
        ADD_FAILURE() << "the editor asked \"Save changes?\" unexpectedly";
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace vrok::test
