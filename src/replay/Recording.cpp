// The replay file: a fixed header (magic, format number, game version) that every version
// reads the same way, a body of variable-length numbers, and a check sum over all of it.
#include "replay/Recording.h"

#include "engine/SafeFiles.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef PUKA_VERSION
// Stands in when the build sets no version. decodeRecording compares this text, so two builds that
// both say "dev" accept each other's files whatever else differs between them.
#define PUKA_VERSION "dev"
#endif

namespace puka {

namespace {

// Eight plain chars with no closing zero, so sizeof gives exactly the bytes written and compared.
constexpr char kMagic[8] = {'P', 'U', 'K', 'A', 'R', 'E', 'C', '\x1a'};
// 32 MiB. readRecording stops gathering bytes past it and decodeRecording refuses what is larger.
constexpr std::size_t kMaxFileBytes = 32u << 20;
constexpr std::uint32_t kMaxFrames = Recording::kMaxFrames;
constexpr std::size_t kMaxText = Recording::kMaxText;
// Bounds two things on reading: how many fields a file lists and the index within any one of them.
constexpr std::size_t kMaxStatics = 4096;
constexpr std::size_t kMaxTapsPerFrame = Recording::kMaxTapsPerFrame;
constexpr std::size_t kMaxSuspendsPerFrame = Recording::kMaxSuspendsPerFrame;
constexpr std::size_t kMaxPath = 60u * 60 * 10 * 10;      // ten hours at ten points a second
constexpr float kPathScale = Recording::kPathScale;

// Bits of an input's first byte. Jump, pause and backspace are complete in their bit; the others
// announce data that follows, so what did not happen costs no bytes. All eight bits are taken: a
// further kind of input has to go in the second byte.
enum Flag : std::uint8_t {
    kSuspends = 1, kJump = 2, kPause = 4, kBackspace = 8, kWheel = 16, kTyped = 32, kTaps = 64,
    kKeys = 128  // a second byte follows: the skill key (bits 0-2) and Enter (bit 3)
};
// The second byte's parts: the key number in bits 0-2, Enter in bit 3, and in bit 4 whether a list
// of frameTaps follows. Skill key 3 with Enter and frame taps gives 3 + 8 + 16 = 27.
constexpr std::uint8_t kSkillBits = 7, kConfirm = 8, kFrameTaps = 16;

// 32-bit FNV-1a: xor first, then multiply, wrapping modulo 2^32. The loop variable is unsigned so
// that bytes from 0x80 up are not sign-extended into the upper bits, which would make the sum
// depend on the platform's char.
std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

// Appends to `out` and never fails. Each method has a twin of the same name in Reader, and the two
// must agree byte for byte.
class Writer {
public:
    std::string out;
    void byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Lowest byte first whatever the machine's own order: 258 in four bytes is 02 01 00 00.
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set on all but the last. 300 becomes AC
    // 02: its low seven bits are 2C, marked with 80, and 300 >> 7 leaves 2. Values below 128 take
    // one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Zigzag: the sign moves to the lowest bit, so small steps either way stay short. 0, -1, 1, -2
    // become 0, 1, 2, 3; without it a negative number would take ten bytes.
    void signedVarint(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    // The float's exact bits, so the value read back is the same one, with no rounding through
    // text.
    void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v), 4); }
    void f64(double v) { fixed(std::bit_cast<std::uint64_t>(v), 8); }
    void text(const std::string& s) {
        varint(s.size());
        out += s;
    }
};

/// Reads with bounds checks; the first failure sticks and names what was being read.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
    [[nodiscard]] bool atEnd() const { return pos_ == in_.size(); }
    [[nodiscard]] std::size_t pos() const { return pos_; }
    // Keeps the first message, since later failures merely follow from it. Returning false lets a
    // caller fail and return in one expression.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    // Past the end it gives 0 and does not move, so reading on after a failure is harmless; the
    // result means nothing until ok() has been asked.
    std::uint8_t byte(const char* what) {
        if (pos_ >= in_.size()) return fail(std::string("it ends in the middle of ") + what), 0;
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::uint64_t fixed(int bytes, const char* what) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(byte(what)) << (8 * i);
        return v;
    }
    std::uint64_t varint(const char* what) {
        std::uint64_t v = 0;
        // At most ten bytes (shifts 0 to 63), so a run of bytes with the top bit set cannot keep
        // it going or shift by more than the width of v.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = byte(what);
            if (!ok()) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail(std::string("a number too long in ") + what), 0;
    }
    // For counts that drive a loop or an allocation. On any failure it gives 0, so the caller's
    // loop does not run.
    std::uint64_t bounded(std::uint64_t max, const char* what) {
        std::uint64_t v = varint(what);
        if (ok() && v > max) return fail(std::string("an impossible count of ") + what), 0;
        return v;
    }
    // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
    std::int64_t signedVarint(const char* what) {
        std::uint64_t v = varint(what);
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    float f32(const char* what) { return std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4, what))); }
    double f64(const char* what) { return std::bit_cast<double>(fixed(8, what)); }
    std::string text(const char* what) {
        std::size_t n = bounded(kMaxText, what);
        // Compares with the bytes left instead of adding n to pos_. pos_ never passes the size, so
        // the subtraction cannot wrap.
        if (!ok() || n > in_.size() - pos_) return fail(std::string("it ends in the middle of ") + what), "";
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// World units to whole 1/64ths, so 1.5 becomes 96 and 0.01 becomes 1. llround needs a value that
// fits: a non-finite one becomes 0 and the rest are held within a million units of the origin.
std::int64_t quantized(float v) {
    if (!std::isfinite(v)) return 0;
    return std::llround(std::clamp(v, -1.0e6f, 1.0e6f) * kPathScale);
}

// A tag byte names the type held (0 int, 1 float, 2 bool) and readStatic switches on it. A new
// alternative in the variant needs a tag in both.
void writeStatic(Writer& w, const StaticValue& s) {
    w.text(s.name);
    w.varint(static_cast<std::uint64_t>(s.index));
    if (auto* i = std::get_if<int>(&s.value)) w.byte(0), w.signedVarint(*i);
    else if (auto* f = std::get_if<float>(&s.value)) w.byte(1), w.f32(*f);
    else w.byte(2), w.byte(std::get<bool>(s.value) ? 1 : 0);
}

void readStatic(Reader& r, StaticValue& s) {
    s.name = r.text("a field name");
    s.index = static_cast<int>(r.bounded(kMaxStatics, "a field index"));
    switch (r.byte("a field value")) {
        // Clamped before narrowing, so a number too big for int ends at the limit instead of
        // wrapping to an unrelated value.
        case 0: s.value = static_cast<int>(std::clamp<std::int64_t>(r.signedVarint("a field value"), INT32_MIN, INT32_MAX)); break;
        case 1:
            s.value = r.f32("a field value");
            if (r.ok() && !std::isfinite(std::get<float>(s.value))) r.fail("a field value that is not a number");
            break;
        case 2: s.value = r.byte("a field value") != 0; break;
        default: r.fail("a field of an unknown kind");
    }
}

// One input as its distance from the previous one, the flags, then the flagged fields in a fixed
// order that readInput repeats. Nothing marks where a field begins, so both must change together.
void writeInput(Writer& w, const RecordedInput& in, std::uint32_t previous) {
    // Inputs at frames 5, 12 and 300 are stored as 5, 7 and 288. Frames must not go backwards: the
    // unsigned difference would wrap to a huge number, which readInput refuses.
    w.varint(in.frame - previous);
    std::uint8_t flags = (!in.suspends.empty() ? kSuspends : 0) | (in.jumpKey ? kJump : 0) | (in.pauseKey ? kPause : 0) |
                         (in.backspace ? kBackspace : 0) | (in.wheel != 0 ? kWheel : 0) | (!in.typed.empty() ? kTyped : 0) |
                         (!in.taps.empty() ? kTaps : 0) |
                         (in.skillKey != 0 || in.confirmKey || !in.frameTaps.empty() ? kKeys : 0);
    w.byte(flags);
    // Kept out of the first byte, so a file without them is the same as before they were kept.
    if (flags & kKeys)
        w.byte(static_cast<std::uint8_t>((in.skillKey & kSkillBits) | (in.confirmKey ? kConfirm : 0) |
                                         (!in.frameTaps.empty() ? kFrameTaps : 0)));
    if (flags & kSuspends) {
        // Lists and text are cut to what the reader accepts, as a longer one would make the whole
        // file unreadable. Recording::fits tells beforehand whether anything would be cut.
        std::size_t n = std::min(in.suspends.size(), kMaxSuspendsPerFrame);
        w.varint(n);
        for (std::size_t i = 0; i < n; ++i) w.byte(in.suspends[i] ? 1 : 0);
    }
    if (flags & kWheel) w.f32(in.wheel);
    if (flags & kTyped) w.text(in.typed.substr(0, kMaxText));
    auto writeTaps = [&w](const std::vector<Vec2>& taps) {
        std::size_t n = std::min(taps.size(), kMaxTapsPerFrame);
        w.varint(n);
        for (std::size_t i = 0; i < n; ++i) w.f32(taps[i].x), w.f32(taps[i].y);
    };
    if (flags & kTaps) writeTaps(in.taps);
    if (!in.frameTaps.empty()) writeTaps(in.frameTaps);
}

// Reads one input into a fresh `in`: the lists are appended to, and fields whose flag is absent
// keep their defaults. Checks the distance from `previous` but not the order of frames, which
// readBody does.
void readInput(Reader& r, RecordedInput& in, std::uint32_t previous, std::uint32_t frames) {
    std::uint64_t delta = r.varint("an input");
    // Checked while still 64 bits wide; once narrowed, a distance of 2^32 + 1 would pass for 1.
    if (r.ok() && delta > frames) r.fail("an input after the last frame");
    in.frame = previous + static_cast<std::uint32_t>(delta);
    std::uint8_t flags = r.byte("an input");
    bool frameTaps = false;
    if (flags & kKeys) {
        std::uint8_t keys = r.byte("an input");
        // Bits 5-7 have no meaning and the keys are 1 to 4, so a byte using more than that is
        // refused rather than partly understood.
        if ((keys & ~(kSkillBits | kConfirm | kFrameTaps)) != 0 || (keys & kSkillBits) > 4)
            r.fail("an input of an unknown kind");
        in.skillKey = keys & kSkillBits;
        in.confirmKey = keys & kConfirm;
        frameTaps = keys & kFrameTaps;
    }
    if (flags & kSuspends) {
        std::size_t n = r.bounded(kMaxSuspendsPerFrame, "trips to the background");
        // Any nonzero byte counts as 1, so the list holds just the two values the rest of the code
        // expects.
        for (std::size_t i = 0; i < n && r.ok(); ++i) in.suspends.push_back(r.byte("a trip to the background") ? 1 : 0);
    }
    in.jumpKey = flags & kJump;
    in.pauseKey = flags & kPause;
    in.backspace = flags & kBackspace;
    if (flags & kWheel) in.wheel = r.f32("an input");
    if (r.ok() && !std::isfinite(in.wheel)) r.fail("a wheel turn that is not a number");
    if (flags & kTyped) in.typed = r.text("typed text");
    auto readTaps = [&r](std::vector<Vec2>& taps) {
        std::size_t n = r.bounded(kMaxTapsPerFrame, "taps in one frame");
        for (std::size_t i = 0; i < n && r.ok(); ++i) {
            // Two declarators are evaluated in order, so x is read first. As arguments of one
            // function call the two reads would have no fixed order.
            float x = r.f32("a tap"), y = r.f32("a tap");
            if (r.ok() && (!std::isfinite(x) || !std::isfinite(y))) r.fail("a tap out of the screen");
            taps.push_back({x, y});
        }
    };
    if (flags & kTaps) readTaps(in.taps);
    if (frameTaps) readTaps(in.frameTaps);
}

}  // namespace

void InputLog::add(const RecordedInput& in) {
    // The log's buffer is swapped into a Writer and back, so adding an input appends in place and
    // does not copy all the earlier ones.
    Writer w;
    w.out.swap(bytes_);
    // The first input counts from frame 0, where decoded() also starts. After it each distance
    // hangs on last_, so an input added out of order would spoil those that follow.
    writeInput(w, in, count_ ? last_ : 0);
    w.out.swap(bytes_);
    last_ = in.frame;
    ++count_;
}

std::vector<RecordedInput> InputLog::decoded() const {
    std::vector<RecordedInput> out;
    out.reserve(count_);
    Reader r(bytes_);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count_ && r.ok(); ++i) {
        RecordedInput& in = out.emplace_back();
        // The log does not know how long the run will be, so the distance is checked against the
        // longest run allowed.
        readInput(r, in, previous, Recording::kMaxFrames);
        previous = in.frame;
    }
    return out;
}

namespace {

// The order here is the file's layout, and readBody must read the same fields in the same order. A
// change to either needs a new Recording::kFormat, or files of the old layout would be misread.
void writeBody(Writer& w, const Recording& rec) {
    w.text(rec.scene);
    for (auto s : rec.random.s) w.fixed(s, 8);
    w.f64(rec.gameClock);
    w.f32(rec.timeScale);
    w.varint(rec.statics.size());
    for (auto& s : rec.statics) writeStatic(w, s);
    w.varint(rec.frames);
    w.varint(rec.inputs.size());
    std::uint32_t previous = 0;
    for (auto& in : rec.inputs) writeInput(w, in, previous), previous = in.frame;
    w.varint(rec.checkEvery);
    w.varint(rec.checks.size());
    for (auto c : rec.checks) w.fixed(c, 4);
    w.varint(rec.path.size());
    std::int64_t px = 0, py = 0;
    for (auto p : rec.path) {
        // Rounded first and subtracted after, so the differences add up to exactly the rounded
        // points and no error builds up along the path. x values of 1.5, 1.75 and 1.5 are stored
        // as 96, 16 and -16.
        std::int64_t x = quantized(p.x), y = quantized(p.y);
        w.signedVarint(x - px), w.signedVarint(y - py);
        px = x, py = y;
    }
    const RunOutcome& o = rec.outcome;
    w.byte(o.gameOver ? 1 : 0);
    w.f32(o.time);
    for (int v : {o.coins, o.diamonds, o.heartsLost, o.itemsUsed}) w.signedVarint(v);
    w.fixed(o.digest, 8);
    // Cut to the length Reader::text accepts; a longer name would make the file unreadable.
    w.text(rec.playerName.substr(0, kMaxText));
    w.text(rec.unplayable.substr(0, kMaxText));
    w.varint(rec.markers.size());
    std::uint32_t at = 0;
    for (const RunMarker& m : rec.markers) {
        // Distance from the previous marker, so markers must be in frame order. Two in the same
        // frame are fine: the second is stored as 0.
        w.varint(m.frame - at);
        w.byte(static_cast<std::uint8_t>(m.kind));
        at = m.frame;
    }
}

int readInt(Reader& r, const char* what) {
    return static_cast<int>(std::clamp<std::int64_t>(r.signedVarint(what), INT32_MIN, INT32_MAX));
}

// Fills `rec` as far as the bytes allow and leaves the verdict in r. The loops stop at the first
// failure, so `rec` may be half filled and must not be used unless r.ok().
void readBody(Reader& r, Recording& rec) {
    rec.scene = r.text("the scene name");
    for (auto& s : rec.random.s) s = r.fixed(8, "the random state");
    rec.gameClock = r.f64("the clock");
    rec.timeScale = r.f32("the clock");
    // A clock that is not a number would make every frame of the replay a different run.
    if (r.ok() && (!std::isfinite(rec.gameClock) || rec.gameClock < 0)) r.fail("a game clock that is not a time");
    if (r.ok() && (!std::isfinite(rec.timeScale) || rec.timeScale < 0)) r.fail("a time scale that is not a speed");
    std::size_t statics = r.bounded(kMaxStatics, "fields");
    for (std::size_t i = 0; i < statics && r.ok(); ++i) readStatic(r, rec.statics.emplace_back());
    rec.frames = static_cast<std::uint32_t>(r.bounded(kMaxFrames, "frames"));
    // A frame has at most one input, so there cannot be more inputs than frames.
    std::size_t inputs = r.bounded(rec.frames, "inputs");
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < inputs && r.ok(); ++i) {
        RecordedInput& in = rec.inputs.emplace_back();
        readInput(r, in, previous, rec.frames);
        // Distances cannot be negative, so an equal frame is the one way to break the order. The
        // first input is exempt: at frame 0 it equals the starting value of `previous`.
        if (r.ok() && (in.frame >= rec.frames || (i > 0 && in.frame == previous))) r.fail("inputs out of order");
        previous = in.frame;
    }
    rec.checkEvery = static_cast<std::uint32_t>(r.bounded(kMaxFrames, "the check interval"));
    if (r.ok() && rec.checkEvery == 0) r.fail("a check interval of no frames");
    // One check per checkEvery frames, no more and no fewer: a frame count the checks do not
    // cover would play on for minutes (or hours in a window) unchecked.
    std::size_t checks = r.bounded(rec.checkEvery ? rec.frames / rec.checkEvery : 0, "checks");
    // bounded() has refused too many checks; this refuses too few. 150 frames checked every 60
    // need exactly 2. checkEvery is tested again because reading goes on after a failure and it
    // may be 0 here, which must not divide.
    if (r.ok() && rec.checkEvery && checks != rec.frames / rec.checkEvery)
        r.fail("a frame count of " + std::to_string(rec.frames) + " that its " + std::to_string(checks) +
               " state checks do not cover");
    for (std::size_t i = 0; i < checks && r.ok(); ++i) rec.checks.push_back(static_cast<std::uint32_t>(r.fixed(4, "a check")));
    std::size_t points = r.bounded(kMaxPath, "path points");
    std::int64_t px = 0, py = 0;
    for (std::size_t i = 0; i < points && r.ok(); ++i) {
        // Summed as whole 64ths and scaled to floats only for the result, so long paths gather no
        // rounding error. The comma fixes the order, x before y.
        px += r.signedVarint("the path"), py += r.signedVarint("the path");
        if (std::abs(px) > (1LL << 40) || std::abs(py) > (1LL << 40)) r.fail("a path point out of the world");
        rec.path.push_back({static_cast<float>(px) / kPathScale, static_cast<float>(py) / kPathScale});
    }
    RunOutcome& o = rec.outcome;
    o.gameOver = r.byte("the outcome") != 0;
    o.time = r.f32("the outcome");
    // The same four figures in the same order as in writeBody.
    for (int* v : {&o.coins, &o.diamonds, &o.heartsLost, &o.itemsUsed}) *v = readInt(r, "the outcome");
    o.digest = r.fixed(8, "the outcome");
    if (r.ok() && !std::isfinite(o.time)) r.fail("a run clock that is not a number");
    rec.playerName = r.text("the player's name");
    rec.unplayable = r.text("the recording's note");
    std::size_t markers = r.bounded(rec.frames, "markers");
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < markers && r.ok(); ++i) {
        std::uint64_t delta = r.varint("a marker");
        std::uint8_t kind = r.byte("a marker");
        // The first test keeps a huge distance from wrapping the sum in the second. `at` stays
        // below the frame count, so the subtraction cannot wrap either.
        if (r.ok() && (delta > rec.frames - at || at + delta >= rec.frames)) r.fail("a marker after the last frame");
        // PickupStreak must stay the highest kind: one added after it is refused until this bound
        // moves too.
        if (r.ok() && kind > static_cast<std::uint8_t>(RunMarker::Kind::PickupStreak)) r.fail("a marker of an unknown kind");
        at += static_cast<std::uint32_t>(delta);
        rec.markers.push_back({at, static_cast<RunMarker::Kind>(kind)});
    }
}

}  // namespace

const char* gameVersion() { return PUKA_VERSION; }

std::string printable(std::string_view text) {
    std::string out;
    auto escape = [&out](unsigned char c) {
        char buf[8];
        // Four characters and the closing zero at most, as c is a single unsigned byte: a newline
        // becomes \x0a.
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c), ++i;
            continue;
        }
        // A whole UTF-8 sequence of two to four bytes (no overlong two-byte form) is kept.
        std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        bool whole = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Just this one byte is escaped and the scan resumes at the next, so readable text
            // after a broken sequence is kept.
            escape(c), ++i;
        }
    }
    return out;
}

std::string encodeRecording(const Recording& rec) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.fixed(Recording::kFormat, 4);
    w.text(rec.gameVersion);
    writeBody(w, rec);
    // Last, since the sum covers all that was written before it, the header included.
    w.fixed(fnv1a(w.out), 4);
    // Moved explicitly: a member of a local object is not moved on return by itself and the whole
    // file would be copied.
    return std::move(w.out);
}

// Checks go from the outside in: magic, size, version, format, check sum, then the body. Version
// and format come before the sum so that a file of another version is named as such and not called
// damaged.
Result<Recording> decodeRecording(std::string_view bytes) {
    auto fail = [](const std::string& m) { return Result<Recording>::failure(m); };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("it is not a Puka replay");
    if (bytes.size() > kMaxFileBytes) return fail("it is too large to be a Puka replay");
    // Starts after the magic, so header.pos() is relative to it and sizeof kMagic is added back
    // wherever a place in the file is needed.
    Reader header(bytes.substr(sizeof kMagic));
    auto format = static_cast<std::uint32_t>(header.fixed(4, "the header"));
    std::string version = header.text("the header");
    if (!header.ok()) return fail("it is damaged (" + header.error + ")");
    // Named as what differs: the version of the game, or (same version) the file's layout.
    if (version != gameVersion())
        return fail("it was recorded by Puka " + printable(version) + "; this is Puka " + gameVersion() +
                    ", which plays only its own version's replays");
    if (format != Recording::kFormat)
        return fail("it was recorded by Puka " + version + " in replay format " + std::to_string(format) +
                    "; this is Puka " + gameVersion() + ", which plays only replay format " +
                    std::to_string(Recording::kFormat));
    if (bytes.size() < sizeof kMagic + 4 + 4) return fail("it is damaged (it is cut short)");
    std::string_view signedPart = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    if (static_cast<std::uint32_t>(tail.fixed(4, "the check sum")) != fnv1a(signedPart))
        return fail("it is damaged (its check sum does not match: cut short or changed)");
    Recording rec;
    rec.gameVersion = version;
    // The header was read from all the bytes, so a version text could have run into the last four,
    // the check sum. Then no body is left and substr would be given a start past the end.
    if (sizeof kMagic + header.pos() > signedPart.size()) return fail("it is damaged (it is cut short)");
    Reader body(signedPart.substr(sizeof kMagic + header.pos()));
    readBody(body, rec);
    // A matching sum does not prove the layout: bytes left over mean the counts and the content
    // disagree.
    if (body.ok() && !body.atEnd()) body.fail("bytes after its end");
    if (!body.ok()) return fail("it is damaged (" + body.error + ")");
    return rec;
}

Result<Recording> readRecording(const std::string& path) {
    // Something else left under a replay's name (a folder, a pipe that would never end) is
    // refused before it is opened.
    std::error_code ec;
    // A path that does not exist passes here and gets the plainer message when opening fails.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return Result<Recording>::failure("cannot play " + path + ": it is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<Recording>::failure("cannot read the replay " + path);
    std::string bytes;
    char buf[65536];
    // The last block is usually short, which makes read() fail though bytes arrived; gcount() lets
    // them in. The next read then yields none and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        // Stops at the first block past the limit, the 513th of 64 KiB, so a huge file does not
        // fill the memory. The surplus is kept so that decodeRecording sees the size and refuses
        // it.
        if (bytes.size() > kMaxFileBytes) break;
    }
    auto rec = decodeRecording(bytes);
    if (!rec) return Result<Recording>::failure("cannot play " + path + ": " + rec.error());
    return rec;
}

Status writeRecording(const std::string& path, const Recording& r, FolderLinks links) {
    // A new file synced and renamed into place (its folder synced after): a kept run is whole
    // after a power cut, and a link planted at its name is replaced, never written through.
    if (auto s = replaceFile(path, encodeRecording(r), links); !s) return Status::failure("cannot write the replay " + path + ": " + s.error());
    return Ok{};
}

}  // namespace puka
