/*
 * These tests check how VariationGroup collects the results of a fixed number of children,
 * numbered from 1. record returns true only for the result that completes the group, whatever
 * order the children finish in. Texts are kept in index order, untrimmed, and whitespace-only
 * texts are dropped. The first real failure is kept and stops the siblings through the group's
 * stop source. An empty-response failure counts like a blank text and stops no one. If every child
 * is blank, the group fails with emptyResponse, but only once the last child has ended. The
 * group's stop source also stops when its parent token does, including a parent stopped before the
 * group was built.
 */
#include "state/VariationGroup.h"

#include "engine/ProviderError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvane {
namespace {

WorkResult<std::string> text(std::string value) {
    return WorkResult<std::string>(std::move(value));
}

WorkResult<std::string> failure(std::exception_ptr error) {
    return WorkResult<std::string>(std::move(error));
}

TEST(VariationGroupTest, KeepsTextsInIndexOrderWhateverTheFinishingOrderAndDropsBlankOnes) {
    // A default stop_token has no stop state, so this group has no parent that can stop it.
    VariationGroup group(4, std::stop_token());
    EXPECT_FALSE(group.record(3, text("third")));
    EXPECT_FALSE(group.record(1, text(" first\n")));
    // Text made only of whitespace counts as blank and is left out of keptTexts.
    EXPECT_FALSE(group.record(4, text(" \n\t")));
    EXPECT_TRUE(group.record(2, text("second")));

    EXPECT_EQ(group.failure(), nullptr);
    // Kept texts are as received, untrimmed.
    EXPECT_EQ(group.keptTexts(), (std::vector<std::string>{" first\n", "second", "third"}));
}

TEST(VariationGroupTest, KeepsTheFirstFailureAndStopsTheOtherChildren) {
    VariationGroup group(3, std::stop_token());
    const auto token = group.stopSource().get_token();
    EXPECT_FALSE(group.record(2, text("fine")));
    EXPECT_FALSE(token.stop_requested());

    EXPECT_FALSE(group.record(1, failure(std::make_exception_ptr(ProviderError::http(500, "")))));
    EXPECT_TRUE(token.stop_requested());
    // The cancellation from a child that was stopped completes the group but does not replace the
    // first failure.
    EXPECT_TRUE(group.record(3, failure(std::make_exception_ptr(CancellationError()))));

    try {
        std::rethrow_exception(group.failure());
        FAIL() << "expected the first failure";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error.code(), "http_500");
    }
}

std::exception_ptr blank() {
    return std::make_exception_ptr(ProviderError::emptyResponse());
}

TEST(VariationGroupTest, ABlankChildIsLeftOutAndStopsNoSibling) {
    VariationGroup group(3, std::stop_token());
    const auto token = group.stopSource().get_token();
    // stopsSiblings is false for an empty response, so a blank child never cancels the others.
    EXPECT_FALSE(VariationGroup::stopsSiblings(failure(blank())));
    EXPECT_FALSE(group.record(2, failure(blank())));
    EXPECT_FALSE(token.stop_requested());
    EXPECT_FALSE(group.record(3, text("third")));
    // A single space is blank, so only the third child's text is kept.
    EXPECT_TRUE(group.record(1, text(" ")));

    EXPECT_EQ(group.failure(), nullptr);
    EXPECT_EQ(group.keptTexts(), std::vector<std::string>{"third"});
}

TEST(VariationGroupTest, EveryChildBlankIsTheEmptyResponse) {
    VariationGroup group(2, std::stop_token());
    EXPECT_FALSE(group.record(1, failure(blank())));
    // The all-blank failure is only set once every child has been recorded.
    EXPECT_EQ(group.failure(), nullptr) << "not before the last child ends";
    EXPECT_TRUE(group.record(2, text(" \n ")));

    ASSERT_NE(group.failure(), nullptr);
    try {
        std::rethrow_exception(group.failure());
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::emptyResponse());
    }
}

TEST(VariationGroupTest, StopsWithItsParentAlsoWhenTheParentStoppedBefore) {
    std::stop_source parent;
    VariationGroup group(1, parent.get_token());
    EXPECT_FALSE(group.stopSource().stop_requested());
    parent.request_stop();
    EXPECT_TRUE(group.stopSource().stop_requested());

    std::stop_source stoppedEarlier;
    stoppedEarlier.request_stop();
    // A group built on a parent token that is already stopped starts out stopped.
    EXPECT_TRUE(VariationGroup(1, stoppedEarlier.get_token()).stopSource().stop_requested());
}

} // namespace
} // namespace quorvane
