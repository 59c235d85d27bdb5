#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Common {

using std::less;
using std::list;
using std::pair;
using std::set;
using std::shared_ptr;
using std::vector;

/// A sorted map in which the last insertion of a key wins. Text keys can be looked up by any kind of text.
template <typename Key, typename Value, typename Compare = less<>>
class map : public std::map<Key, Value, Compare> {
    using Base = std::map<Key, Value, Compare>;

public:
    using Base::Base;

    /// Overwrites the value of a key that is present. The flag tells whether the key is new.
    pair<typename Base::iterator, bool> insert(pair<Key, Value> entry)
    {
        return this->insert_or_assign(std::move(entry.first), std::move(entry.second));
    }

    /// The value of `key`, or `fallback`. Unlike operator[], it adds nothing.
    template <typename LookupKey>
    Value valueOr(const LookupKey& key, Value fallback = {}) const
    {
        const auto found = this->find(key);
        return found == this->end() ? std::move(fallback) : found->second;
    }
};

/// A bubble sort that exchanges two neighbours unless `mayStay(left, right)`.
///
/// A strict predicate thus exchanges equal neighbours at every meeting: four equal elements come out reversed. That
/// order decides which of several equal drives a script gets, so no other algorithm can take this one's place.
/// It is a function object, so that a call can never resolve to std::sort.
inline constexpr auto sort = []<typename Iterator>(Iterator first, Iterator last, auto mayStay) {
    for (auto pairs = std::distance(first, last) - 1; pairs > 0; --pairs) {
        Iterator left = first;
        for (auto remaining = pairs; remaining > 0; --remaining, ++left) {
            const Iterator right = std::next(left);
            if (!mayStay(*left, *right))
                std::iter_swap(left, right);
        }
    }
};

template <typename Range, typename T>
bool contains(const Range& range, const T& value)
{
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

} // namespace Common

/// The position of the first text equal to `text`, or `last`.
template <typename Iterator>
Iterator findString(Iterator first, Iterator last, std::string_view text)
{
    return std::find(first, last, text);
}
