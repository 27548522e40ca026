// The power-up table and the dealing of power-ups to a team.

#include "game/behaviors/power_ups.h"

#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace vo;

// The two ASSERTs guard the loop: if the table size differs from four, the test stops before the
// loop can index rows[] or the table past its end.
TEST(PowerUps, TheTableHoldsTheFourKindsInOrder) {
    struct Row {
        const char* title;
        const char* image;
    };
    const Row rows[] = {
        {"Damage Plus", "powerups/damage-plus.png"},
        {"Radius Plus", "powerups/radius-plus.png"},
        {"Lava Explosions", "powerups/lava-explosion.png"},
        {"Healing Explosions", "powerups/healing-explosion.png"},
    };
    ASSERT_EQ(NumPowerUps(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].title);
        const PowerUp& p = GetPowerUp(i);
        EXPECT_EQ(p.kind, static_cast<int>(i));
        EXPECT_EQ(p.count, 1);
        EXPECT_TRUE(p.flag);
        EXPECT_EQ(p.title, rows[i].title);
        EXPECT_EQ(p.image, rows[i].image);
        EXPECT_FALSE(p.description.empty());
    }
    EXPECT_EQ(GetPowerUp(2).description, "All explosions emit lava!");
    // A second build must leave the table unchanged. Equal addresses from two calls show
    // GetPowerUp hands back a reference into one stored table, not a fresh copy.
    BuildPowerUpTable();  // again: nothing changes
    EXPECT_EQ(&GetPowerUp(2), &GetPowerUp(2));
    EXPECT_EQ(NumPowerUps(), 4u);
    // Index 4 is one past the last kind, so the getter throws std::out_of_range instead of reading
    // beyond the table.
    EXPECT_THROW(GetPowerUp(4), std::out_of_range);
}

TEST(PowerUps, ATeamIsDealtNumberedPowerUpsOfEveryKindAlike) {
    EXPECT_TRUE(DealPowerUps(0).empty());
    EXPECT_TRUE(DealPowerUps(-3).empty());

    // One draw per power-up, nothing else.
    SeedRand(5);
    // Six draws are taken and the seventh is recorded, then the generator is reseeded. If
    // DealPowerUps(6) consumes exactly one draw per power-up, the next Rand() matches that seventh
    // value.
    for (int i = 0; i < 6; ++i) Rand();
    const int seventh = Rand();
    SeedRand(5);
    const std::vector<TeamPowerUp> six = DealPowerUps(6);
    EXPECT_EQ(Rand(), seventh);
    ASSERT_EQ(six.size(), 6u);
    for (std::size_t i = 0; i < six.size(); ++i) {
        // Sequence numbers start at 2, so the six dealt power-ups carry 2 to 7.
        EXPECT_EQ(six[i].sequence, static_cast<int>(i) + 2);
        EXPECT_FALSE(six[i].used);
        EXPECT_EQ(six[i].button, nullptr);
        EXPECT_EQ(six[i].power_up.title, GetPowerUp(static_cast<unsigned>(six[i].power_up.kind)).title);
    }

    int kinds[4] = {0, 0, 0, 0};
    for (int deal = 0; deal < 40; ++deal) {
        for (const TeamPowerUp& p : DealPowerUps(100)) {
            ASSERT_GE(p.power_up.kind, 0);
            ASSERT_LT(p.power_up.kind, 4);
            ++kinds[p.power_up.kind];
        }
    }
    // 40 deals of 100 give 4000 power-ups, about 1000 per kind if the kinds are drawn evenly; 120
    // allows for sampling spread.
    for (int n : kinds) EXPECT_NEAR(n, 1000, 120);

    // A count that would only exhaust memory is cut (the match's reader
    // warns of it).
    EXPECT_EQ(DealPowerUps(2000000000).size(), static_cast<std::size_t>(kMaxPowerUpsPerTeam));
}

}  // namespace
