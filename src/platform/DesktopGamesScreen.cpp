/*
 * Builds the leaderboard and achievements cards from templates and fills them in. Both openers go
 * through build(), which closes a screen still open, instantiates the template and sets the title
 * and body; openAchievements() then gives each row slot its achievement or none. The parts of a
 * row sit in parallel lists, so index i must mean the same row in each of them.
 */
#include "platform/DesktopGamesScreen.h"

#include "engine/Engine.h"

namespace puka {

namespace {
// A locked achievement's icon is drawn faded and grey, so the row reads as not yet earned.
constexpr Color kLockedIcon{150, 146, 160, 150};
constexpr Color kUnlockedIcon{255, 255, 255, 255};
constexpr Color kLockedTitle{118, 112, 130, 255};
constexpr Color kUnlockedTitle{59, 42, 26, 255};

// A list shorter than rows gives nullptr just as an unset entry does, so showRow() can skip a part
// the template lacks.
template <class T>
T* at(const std::vector<T*>& list, std::size_t i) {
    return i < list.size() ? list[i] : nullptr;
}
}  // namespace

PUKA_REGISTER(DesktopGamesScreen) {
    using S = DesktopGamesScreen;
    t.field("title", &S::title).field("body", &S::body).field("rows", &S::rows).field("rowBack", &S::rowBack)
        .field("rowBadge", &S::rowBadge).field("rowIcon", &S::rowIcon).field("rowTitle", &S::rowTitle)
        .field("rowDetail", &S::rowDetail).field("rowDate", &S::rowDate).field("rowLocked", &S::rowLocked)
        .field("rowUnlocked", &S::rowUnlocked);
    t.method("close", &S::close);
}

void DesktopGamesScreen::close() { engine().destroy(&gameObject()); }

DesktopGamesScreen* DesktopGamesScreen::build(Engine& engine, const char* tmpl, const std::string& title,
                                              const std::string& body) {
    for (auto* old : engine.findObjectsOfType<DesktopGamesScreen>()) old->close();
    auto built = engine.instantiate(TemplateRef{tmpl}, {});
    if (!built) return nullptr;
    auto* screen = (*built)->getComponent<DesktopGamesScreen>();
    // Without the component nothing could fill or close the object, so it is removed again before
    // failure is reported.
    if (!screen) {
        engine.destroy(*built);
        return nullptr;
    }
    if (screen->title) screen->title->text = title;
    if (screen->body) screen->body->text = body;
    return screen;
}

bool DesktopGamesScreen::open(Engine& engine, const std::string& title, const std::string& body) {
    return build(engine, kTemplate, title, body) != nullptr;
}

bool DesktopGamesScreen::openAchievements(Engine& engine, const std::string& title, const std::string& body,
                                          const std::vector<AchievementRow>& list) {
    DesktopGamesScreen* screen = build(engine, kAchievementsTemplate, title, body);
    if (!screen) return false;
    // Counts over the template's rows, not over the list: with 10 rows and 7 achievements the last
    // three are hidden, and with 12 achievements the last two are not shown.
    for (std::size_t i = 0; i < screen->rows.size(); ++i) screen->showRow(i, i < list.size() ? &list[i] : nullptr);
    return true;
}

// A null row only hides the slot and leaves its old content alone, which is why a used slot has to
// be made active again here.
void DesktopGamesScreen::showRow(std::size_t i, const AchievementRow* row) {
    if (GameObject* r = at(rows, i)) r->setActive(row != nullptr);
    if (!row) return;
    bool done = row->unlocked;
    if (Image* back = at(rowBack, i)) back->sprite = Sprite{done ? "ach_row" : "ach_row_locked"};
    if (Image* badge = at(rowBadge, i)) badge->sprite = Sprite{done ? "ach_badge" : "ach_badge_locked"};
    if (Image* icon = at(rowIcon, i)) {
        icon->sprite = Sprite{row->icon};
        icon->color = done ? kUnlockedIcon : kLockedIcon;
    }
    if (Text* t = at(rowTitle, i)) {
        t->text = row->title;
        t->color = done ? kUnlockedTitle : kLockedTitle;
    }
    if (Text* t = at(rowDetail, i)) t->text = row->detail;
    // A locked row gets an empty date even if the entry carries one, which also clears the
    // template's own text.
    if (Text* t = at(rowDate, i)) t->text = done ? row->date : std::string();
    if (GameObject* o = at(rowLocked, i)) o->setActive(!done);
    if (GameObject* o = at(rowUnlocked, i)) o->setActive(done);
}

}  // namespace puka
