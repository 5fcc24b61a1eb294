/*
 * Builds a modal card from a template and fills it with leaderboard text or with one row per
 * achievement. Each way of opening goes through build, which first closes any such screen already
 * there. A plain or achievements screen is filled once; an online one keeps a pointer to the board
 * service, shows a loading text, and lets update collect the answers as they arrive. The race
 * button starts a second request, which update also finishes.
 */
#include "platform/DesktopGamesScreen.h"

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "replay/ReplayLibrary.h"

namespace puka {

namespace {
// A locked achievement's icon is drawn faded and grey, so the row reads as not yet earned.
constexpr Color kLockedIcon{150, 146, 160, 150};
constexpr Color kUnlockedIcon{255, 255, 255, 255};
constexpr Color kLockedTitle{118, 112, 130, 255};
constexpr Color kUnlockedTitle{59, 42, 26, 255};
constexpr int kBoardFontSize = 21;    // ten rows and the player's own under the title

// The times go into a separate text, so this holds just rank and name, such as "3.   name".
std::string rowText(const BoardRow& r) { return std::to_string(r.rank) + ".   " + r.name; }

// One decimal is shown: 12.34 becomes "12.3 s".
std::string timeText(const BoardRow& r) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", r.time);
    return time;
}

// The row lists are separate vectors that may differ in length, so an index past the end gives
// null, and callers treat that like an empty slot.
template <class T>
T* at(const std::vector<T*>& list, std::size_t i) {
    return i < list.size() ? list[i] : nullptr;
}
}  // namespace

// The strings are independent of the member names, so renaming a member does not rename its field.
// Nothing in this class assigns the widget pointers, and one left unset stays null, which is why
// they are tested before use.
PUKA_REGISTER(DesktopGamesScreen) {
    using S = DesktopGamesScreen;
    t.field("title", &S::title).field("body", &S::body).field("times", &S::times).field("rows", &S::rows).field("rowBack", &S::rowBack)
        .field("rowBadge", &S::rowBadge).field("rowIcon", &S::rowIcon).field("rowTitle", &S::rowTitle)
        .field("rowDetail", &S::rowDetail).field("rowDate", &S::rowDate).field("rowLocked", &S::rowLocked)
        .field("rowUnlocked", &S::rowUnlocked).field("raceButton", &S::raceButton).field("raceLabel", &S::raceLabel);
    t.method("close", &S::close).method("raceFirst", &S::raceFirst);
}

void DesktopGamesScreen::close() { engine().destroy(&gameObject()); }

DesktopGamesScreen* DesktopGamesScreen::build(Engine& engine, const char* tmpl, const std::string& title,
                                              const std::string& body) {
    // Done before the new screen is built, so when building fails the old one is closed all the
    // same.
    for (auto* old : engine.findObjectsOfType<DesktopGamesScreen>()) old->close();
    auto built = engine.instantiate(TemplateRef{tmpl}, {});
    if (!built) return nullptr;
    auto* screen = (*built)->getComponent<DesktopGamesScreen>();
    if (!screen) {
        // A template without this component would otherwise leave an object on screen that no
        // caller has a pointer to.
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

// The board is borrowed, not owned, and update uses it every time it runs, so it must outlive the
// screen. localBody is kept for the case that the board cannot be reached.
bool DesktopGamesScreen::openOnline(Engine& engine, const std::string& title, const std::string& localBody,
                                    OnlineBoardService& board) {
    DesktopGamesScreen* screen = build(engine, kTemplate, title, engine.localization().get("GS_ONLINE_LOADING"));
    if (!screen) return false;
    screen->board_ = &board;
    screen->localBody_ = localBody;
    if (screen->body) screen->body->fontSize = kBoardFontSize;
    board.requestBoard();
    return true;
}

void DesktopGamesScreen::update() {
    // Only openOnline sets the board, so the other screens have nothing to do here.
    if (!board_) return;
    if (auto view = board_->takeBoard()) showBoard(*view);
    // There are two layers: the optional says whether an answer has arrived, and the Result inside
    // it whether the download worked. A successful value is the path of the downloaded file.
    if (auto race = board_->takeRace()) {
        // Cleared on success and on failure alike, so the button can be used again after a failed
        // download.
        racing_ = false;
        Localization& loc = engine().localization();
        if (*race) {
            // The downloaded run becomes the rival through the one way any run is raced.
            auto* library = engine().services().find<ReplayLibrary>();
            Status set = library ? library->race(race->value()) : Status::failure("no replay library");
            std::error_code ec;
            // The download is deleted whether or not the library accepted it, so race() must be
            // done with the file when it returns. Passing ec keeps a failed removal from throwing.
            std::filesystem::remove(race->value(), ec);
            // Turning a refusal by the library into a failed race lets the one branch below report
            // both kinds of failure.
            if (!set) race = Result<std::string>::failure(set.error());
        }
        if (*race) {
            engine().service<Banners>().show(loc.get("GS_RACE_SET"), 5.0f);
        } else {
            engine().log().error("online board: " + race->error());
            engine().service<Banners>().show(loc.get("GS_RACE_FAILED") + ": " + race->error(), 6.0f);
        }
    }
}

void DesktopGamesScreen::showBoard(const Result<BoardView>& view) {
    Localization& loc = engine().localization();
    // Zero means there is no run to race. Resetting it first makes an unreachable or empty board
    // hide the race button at the end.
    firstRun_ = 0;
    std::string text, column;
    if (!view) {
        engine().log().info("online board: " + view.error());
        text = loc.get("GS_ONLINE_UNREACHABLE") + "\n\n" + localBody_;
    } else if (view.value().top.empty()) {
        text = loc.get("GS_ONLINE_EMPTY");
    } else {
        const BoardView& v = view.value();
        // Takes the first element as the run to race without looking at its rank, so the rows must
        // arrive best first.
        firstRun_ = v.top.front().run;
        // Names and times are separate texts that line up by line number, so both must get the
        // same line breaks. With three rows, each has three lines, a blank one, and then the
        // player's own line.
        for (const BoardRow& r : v.top) text += rowText(r) + "\n", column += timeText(r) + "\n";
        text += "\n";
        column += "\n";
        if (v.mine) text += loc.get("GS_ONLINE_YOU") + ":   " + rowText(*v.mine), column += timeText(*v.mine);
        else text += loc.get("GS_ONLINE_NOT_RANKED");
    }
    if (body) body->text = text;
    if (times) times->text = column;
    if (raceButton) raceButton->setActive(firstRun_ != 0);
}

// The button stays blocked until update takes the answer and clears racing_.
void DesktopGamesScreen::raceFirst() {
    if (!board_ || firstRun_ == 0 || racing_) return;  // a second press while it downloads does nothing
    racing_ = true;
    board_->requestRace(firstRun_);
}

bool DesktopGamesScreen::openAchievements(Engine& engine, const std::string& title, const std::string& body,
                                          const std::vector<AchievementRow>& list) {
    DesktopGamesScreen* screen = build(engine, kAchievementsTemplate, title, body);
    if (!screen) return false;
    // Runs over the template's rows, not the list: with ten rows and six achievements, the last
    // four are hidden, while entries past the tenth would not be shown.
    for (std::size_t i = 0; i < screen->rows.size(); ++i) screen->showRow(i, i < list.size() ? &list[i] : nullptr);
    return true;
}

// A null row hides slot i and leaves its other widgets as they are.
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
    // A locked row gets an empty date, so no text from the template is left showing.
    if (Text* t = at(rowDate, i)) t->text = done ? row->date : std::string();
    if (GameObject* o = at(rowLocked, i)) o->setActive(!done);
    if (GameObject* o = at(rowUnlocked, i)) o->setActive(done);
}

}  // namespace puka
