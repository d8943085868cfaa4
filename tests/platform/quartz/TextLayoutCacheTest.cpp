#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/quartz/TextLayoutCache.h"

namespace {

using Key = TextLayoutCache::Key;

std::shared_ptr<const TextLayout::LaidOut> oneLine(CGFloat width) {
    auto laidOut = std::make_shared<TextLayout::LaidOut>();
    laidOut->lines.push_back({{}, width});
    return laidOut;
}

TEST(TextLayoutCache, DropsTheLeastRecentlyUsedEntryWhenFull) {
    TextLayoutCache cache(2);
    const Key a{1, 20, -1, "a"}, b{1, 20, -1, "b"}, c{1, 20, -1, "c"};
    auto first = oneLine(1);
    cache.insert(a, first);
    cache.insert(b, oneLine(2));
    // Finding a makes b the least recently used.
    EXPECT_EQ(cache.find(a), first);
    cache.insert(c, oneLine(3));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.find(b));
    EXPECT_EQ(cache.find(a), first);
    ASSERT_TRUE(cache.find(c));
    EXPECT_EQ(cache.find(c)->lines[0].width, 3);
    // Held again under a key it holds: replaced, not added.
    cache.insert(c, oneLine(4));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(c)->lines[0].width, 4);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.find(a));
}

TEST(TextLayoutCache, KeysDifferingInAnyPartNeverShareAnEntry) {
    const Key base{7, 17, 100 * 1024, "Main St"};
    const std::vector<Key> keys = {base,
                                   {8, 17, 100 * 1024, "Main St"},
                                   {7, 17.5, 100 * 1024, "Main St"},
                                   {7, 17, 100 * 1024 + 1, "Main St"},
                                   {7, 17, -1, "Main St"},
                                   {7, 17, 100 * 1024, "Main S"},
                                   {7, 17, 100 * 1024, "Main St "}};
    TextLayoutCache cache(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        cache.insert(keys[i], oneLine(static_cast<CGFloat>(i)));
    }
    EXPECT_EQ(cache.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto found = cache.find(keys[i]);
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->lines[0].width, static_cast<CGFloat>(i)) << i;
    }
}

TEST(TextLayoutCache, WithNoRoomHoldsNothing) {
    TextLayoutCache cache(0);
    cache.insert({1, 20, -1, "a"}, oneLine(1));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.find({1, 20, -1, "a"}));
}

}  // namespace
