/*
 * Keeps one table of four power-up records, built on first use, and deals teams random copies of
 * them. Table() holds a function-local static vector. GetPowerUp and NumPowerUps each call
 * BuildPowerUpTable first, so callers need no setup order. DealPowerUps copies records at a random
 * index and numbers them with a running sum of their counts.
 */
#include "game/behaviors/power_ups.h"

#include "engine/core/random.h"
#include "game/level/named_files.h"

namespace vo {

namespace {

std::vector<PowerUp>& Table() {
    static std::vector<PowerUp> table;
    return table;
}

// Each record starts with count 1 and flag true. Only the kind, the texts and the icon differ
// between records.
PowerUp Record(int kind, const char* title, const char* description, const char* image) {
    PowerUp p;
    p.kind = kind;
    p.count = 1;
    p.flag = true;
    p.title = title;
    p.description = description;
    p.image = image;
    return p;
}

}  // namespace

void BuildPowerUpTable() {
    std::vector<PowerUp>& table = Table();
    // A non-empty table counts as built. Without this check, every lookup would append another
    // four records.
    if (!table.empty()) return;
    table.push_back(Record(POWER_UP_DAMAGE_PLUS, "Damage Plus", "All damage in this round is increased!",
                           media::kDamagePlusIcon));
    table.push_back(Record(POWER_UP_RADIUS_PLUS, "Radius Plus",
                           "The radius of all explosions in this round is increased!", media::kRadiusPlusIcon));
    table.push_back(Record(POWER_UP_LAVA_EXPLOSIONS, "Lava Explosions", "All explosions emit lava!",
                           media::kLavaExplosionsIcon));
    table.push_back(Record(POWER_UP_HEALING_EXPLOSIONS, "Healing Explosions",
                           "Instead of dealing damage, all explosions cause a health increase!",
                           media::kHealingExplosionsIcon));
}

const PowerUp& GetPowerUp(unsigned index) {
    BuildPowerUpTable();
    return Table().at(index);
}

unsigned NumPowerUps() {
    BuildPowerUpTable();
    return static_cast<unsigned>(Table().size());
}

std::vector<TeamPowerUp> DealPowerUps(int count) {
    std::vector<TeamPowerUp> dealt;
    if (count <= 0) return dealt;
    // The match's reader brings numPowerupsPerTeam into range with its warning.
    if (count > kMaxPowerUpsPerTeam) count = kMaxPowerUpsPerTeam;
    dealt.resize(static_cast<std::size_t>(count));
    // Starting at 1 with every count at 1, three power-ups get sequences 2, 3 and 4.
    int running = 1;
    for (TeamPowerUp& p : dealt) {
        int r = Rand();
        if (r == kRandMax) r = kRandMax - 1;
        // r is scaled by 4.0 / 32767.0 and truncated. If the result lands beyond the table,
        // GetPowerUp's at() throws std::out_of_range.
        const unsigned kind = static_cast<unsigned>(4.0 * (r / 32767.0));
        p.power_up = GetPowerUp(kind);
        running += p.power_up.count;
        p.sequence = running;
        p.used = false;
        p.button = nullptr;
    }
    return dealt;
}

}  // namespace vo
