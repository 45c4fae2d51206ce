/*
 * Joins the results of count child tasks that finish in any order. A failed child stops the others
 * through the shared stop source, and the flow's parent token stops them too. Texts are kept with
 * their index and returned in index order. Blank replies are counted as ended but kept apart from
 * failures.
 */
#include "VariationGroup.h"

#include "engine/ProviderError.h"
#include "engine/Text.h"

#include <algorithm>

namespace quorvane {

VariationGroup::VariationGroup(int count, std::stop_token parent)
    : count_(count)
    , parentLink_(std::move(parent), [source = source_]() mutable { source.request_stop(); }) {}

namespace {

bool isEmptyResponse(const std::exception_ptr& error) {
    try {
        // Rethrows only to read the type; anything that is not a ProviderError counts as not
        // blank.
        std::rethrow_exception(error);
    } catch (const ProviderError& providerError) {
        return providerError.kind() == ProviderError::Case::emptyResponse;
    } catch (...) {
        return false;
    }
}

} // namespace

bool VariationGroup::stopsSiblings(const WorkResult<std::string>& result) {
    return result.failed() && !isCancellation(result.error()) && !isEmptyResponse(result.error());
}

bool VariationGroup::record(int index, const WorkResult<std::string>& result) {
    ++ended_;
    // A blank reply ends the child but is stored neither as text nor as failure. For example, with
    // count 3, two blanks and one text end the run with one kept text.
    if (result.failed() && isEmptyResponse(result.error())) {
        return ended_ >= count_;
    }
    if (result.failed()) {
        // Only the first failure is kept; later ones still count as ended and still request a
        // stop.
        if (!failure_) {
            failure_ = result.error();
        }
        source_.request_stop();
    } else {
        texts_.emplace_back(index, result.value());
    }
    return ended_ >= count_;
}

std::exception_ptr VariationGroup::failure() const {
    const bool anyText = std::any_of(texts_.begin(), texts_.end(), [](const auto& entry) {
        return !Text::isBlank(entry.second);
    });
    // The empty response is made only when all children have ended, none failed, and no stored
    // text has content. For example, two children that both returned whitespace give
    // emptyResponse.
    if (failure_ || ended_ < count_ || anyText) {
        return failure_;
    }
    return std::make_exception_ptr(ProviderError::emptyResponse());
}

std::vector<std::string> VariationGroup::keptTexts() const {
    auto ordered = texts_;
    // Results arrive in finishing order. A stable sort by index turns arrivals 2, 0 into 0, 2.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& [index, text] : ordered) {
        if (!Text::isBlank(text)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

} // namespace quorvane
