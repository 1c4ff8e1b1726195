// The browser platform's calls as the game makes them, checked in the page
// (tests/e2e/web_platform.py types the keys and reads the verdicts). Each
// check writes one line, "ok ..." or "FAIL ...", then "selftest done".
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/collection.hpp"
#include "platform/web/page_language.hpp"
#include "platform/web/web_platform.hpp"

// The tests speak JavaScript inside EM_JS and EM_ASM, which a C++ formatter
// would break ("===" split in two): the file keeps the form it is written in.
// clang-format off

namespace {

int failures = 0;

// Another tab's write of the collection, seen from this one: the value
// changes, and with tellThisTab the storage event for it comes.
EM_JS(void, anotherTabWrites, (const char* text, int tellThisTab), {
    const value = UTF8ToString(text);
    localStorage.setItem("rulehorror.collection", value);
    if (tellThisTab) window.dispatchEvent(new StorageEvent("storage", {key: "rulehorror.collection", newValue: value}));
});

void check(WebPlatform& p, bool good, const std::string& what) {
    p.write((good ? "ok   " : "FAIL ") + what + "\n");
    failures += good ? 0 : 1;
}

std::string kindName(Platform::Kept::Kind k) {
    return k == Platform::Kept::Nothing ? "Nothing" : k == Platform::Kept::Found ? "Found" : "Unreadable";
}

// What the page was told of the storage ("blocked", "aside name"), one a line.
EM_JS(char*, storageNotices, (), {
    return allocateUTF8((Module.rh.storageNotices || []).join("\n"));
});

// Whether localStorage holds exactly text under key.
EM_JS(int, storedIs, (const char* key, const char* text), {
    return localStorage.getItem(UTF8ToString(key)) === UTF8ToString(text);
});

// The length of the value stored under key (-1: none).
EM_JS(int, storedLength, (const char* key), {
    const v = localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : v.length;
});

std::string told() {
    char* s = storageNotices();
    std::string out(s);
    free(s);
    return out;
}

// The start of an input on one line of the verdicts.
std::string shown(const std::string& input) {
    std::string s = input.substr(0, 50);
    for (char& ch : s)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = '|';
    return s;
}

void collection(WebPlatform& p) {
    // Every notice of the storage the page gets is written down here.
    EM_ASM({
        Module.rh.storageNotices = [];
        Module.rh.storage = (what, name) => Module.rh.storageNotices.push(what + (name ? " " + name : ""));
    });
    const std::string one = "rulehorror collection 1\nendings 1\nachievements\nchapter 1\n";
    const std::string two = "rulehorror collection 1\nendings 1 2\nachievements\nchapter 1\n";
    EM_ASM({ localStorage.clear(); });
    auto kept = p.loadCollection();
    check(p, kept.kind == Platform::Kept::Nothing, "nothing kept at first: " + kindName(kept.kind));
    check(p, p.saveCollection(one), "saved");
    kept = p.loadCollection();
    check(p, kept.kind == Platform::Kept::Found && kept.text == one, "found what was saved: " + kept.text);
    check(p, p.saveCollection(two), "saved over it");
    check(p, p.loadCollection().text == two, "the second text replaced the first");

    std::string aside = p.setAsideCollection();
    check(p, aside == "rulehorror.collection.damaged-1", "set aside under " + aside);
    check(p, p.loadCollection().kind == Platform::Kept::Nothing, "nothing kept after setting it aside");
    const bool moved = storedIs("rulehorror.collection.damaged-1", two.c_str());
    check(p, moved, "the set-aside text is kept whole");
    p.saveCollection(one);
    aside = p.setAsideCollection();
    check(p, aside == "rulehorror.collection.damaged-2", "a second set-aside takes a new name: " + aside);
    check(p, p.setAsideCollection().empty(), "nothing to set aside: no name");

    // A value this tab cannot read, written during the game: set aside whole
    // before this tab writes, the page told once.
    EM_ASM({ localStorage.clear(); });
    p.saveCollection(one);
    const std::string newer = "rulehorror collection 2\nendings 1-13\n";
    anotherTabWrites(newer.c_str(), 1);
    check(p, p.loadCollection().text == newer, "another tab's unreadable value is not touched by its storage event");
    check(p, p.saveCollection(two), "a save after an unreadable value");
    const bool keptWhole = storedIs("rulehorror.collection.damaged-1", newer.c_str());
    check(p, keptWhole && p.loadCollection().text == two, "the unreadable value set aside, this tab's saved");
    check(p, told() == "aside rulehorror.collection.damaged-1", "the page told of it once: " + told());

    // Far too long to be a collection: found, but not read into memory.
    EM_ASM({ localStorage.setItem("rulehorror.collection", "rulehorror collection 1\n" + "x".repeat(2400000)); });
    kept = p.loadCollection();
    check(p, kept.kind == Platform::Kept::Found && kept.text.empty(), "a huge value is found but not read");
    aside = p.setAsideCollection();
    const bool hugeAside = storedLength(aside.c_str()) == 2400024;
    check(p, hugeAside, "and set aside whole under " + aside);

    // Another tab keeps its endings too: a save merges with what that tab
    // wrote meanwhile, and a write of that tab's that missed this one's is
    // put together again when its storage event comes.
    EM_ASM({ localStorage.clear(); });
    p.saveCollection("rulehorror collection 1\nendings 1\nachievements\nchapter 1\n");
    const std::string other = "rulehorror collection 1\nendings 3\nachievements 2\nchapter 1\n";
    anotherTabWrites(other.c_str(), 0);
    p.saveCollection("rulehorror collection 1\nendings 1 4\nachievements\nchapter 1\n");
    check(p, p.loadCollection().text == "rulehorror collection 1\nendings 1 3 4\nachievements 2\nchapter 1\n",
          "a save keeps what another tab kept meanwhile: " + p.loadCollection().text);
    const std::string theirs = "rulehorror collection 1\nendings 5\nachievements\nchapter 2\n";
    const std::string both = "rulehorror collection 1\nendings 1 3 4 5\nachievements 2\nchapter 2\n";
    anotherTabWrites(theirs.c_str(), 1);
    const bool rejoined = p.loadCollection().text == both;
    check(p, rejoined, "another tab's write that missed this one's endings: both kept again");
    EM_ASM({ localStorage.clear(); });

    // The merge across tabs has one rule, the game's, however hostile what
    // another tab wrote: this tab's save leaves what Collection::merged makes
    // of the two, or sets aside whole what Collection::parse refuses.
    const std::string mine = "rulehorror collection 1\nendings 1 4\nachievements 2\nchapter 1\n";
    const std::string hostileCollections[] = {
        "rulehorror collection 1\nendings 3\nachievements\nchapter 2\n",
        "rulehorror collection 1\nchapter 2\nachievements 1\nendings 5 3\n",  // another order
        "rulehorror collection 1\r\nendings 3\r\nachievements\r\nchapter 1\r\n",
        "rulehorror collection 1\nendings 0\nachievements\nchapter 1\n",      // 0 is no ending
        "rulehorror collection 1\nendings 24\nachievements\nchapter 1\n",     // nor is 24
        "rulehorror collection 1\nendings -3\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings 99999999999999999999\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings 3 3\nachievements 9\nchapter 1\n",
        "rulehorror collection 1\nendings 3\nachievements\nchapter 3\n",
        "rulehorror collection 1\nendings 3\nendings 4\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings +3\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings 3\n",
        "rulehorror collection 2\nendings 3\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings \xef\xbc\x93\nachievements\nchapter 1\n",  // a full-width 3
        "rulehorror collection 1\nendings " + std::string(5000, '1') + "\nachievements\nchapter 1\n",
    };
    for (const std::string& hostile : hostileCollections) {
        EM_ASM({ localStorage.clear(); });
        p.saveCollection(mine);
        anotherTabWrites(hostile.c_str(), 0);
        p.saveCollection(mine);
        std::string want = mine;
        if (Collection::parse(hostile)) {
            if (auto merged = Collection::merged(mine, hostile)) want = *merged;
        }
        const std::string stored = p.loadCollection().text;
        const bool asideWhole = Collection::parse(hostile) || storedIs("rulehorror.collection.damaged-1", hostile.c_str());
        check(p, stored == want && asideWhole,
              "another tab's collection " + shown(hostile) + ": kept " + shown(stored) + ", the game's rule " + shown(want));
    }
    EM_ASM({ localStorage.clear(); });

    // A full storage: setItem throws, the old text stays.
    p.saveCollection(one);
    EM_ASM({
        Storage.prototype.realSetItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function() { throw new DOMException("full", "QuotaExceededError"); };
    });
    check(p, !p.saveCollection(two), "a full storage refuses the save");
    check(p, p.loadCollection().text == one, "and keeps the old text");
    check(p, p.setAsideCollection().empty(), "a full storage cannot set aside");
    check(p, p.loadCollection().text == one, "and the text stays where it was");
    EM_ASM({ Storage.prototype.setItem = Storage.prototype.realSetItem; });

    // Storage switched off: every access throws. Blocked, not damaged: the
    // page is told so once, and the game finds nothing kept.
    EM_ASM({
        Module.rh.storageNotices = [];
        Object.defineProperty(window, "localStorage", {
            configurable: true,
            get() { throw new DOMException("denied", "SecurityError"); }
        });
    });
    kept = p.loadCollection();
    check(p, kept.kind == Platform::Kept::Nothing, "storage switched off: " + kindName(kept.kind));
    check(p, !p.saveCollection(one), "storage switched off refuses the save");
    check(p, p.setAsideCollection().empty(), "storage switched off cannot set aside");
    check(p, told() == "blocked", "the page told it is blocked, once: " + told());
}

// What the page's own functions answer, asking the game through the bridge
// as the page does (web/i18n.js, web/recording.js): the language of the
// browser's languages (one a line), and of a recording ("" when its header
// cannot be read). The answer is allocated; the caller frees it.
EM_ASYNC_JS(char*, pageLanguageOfBrowser, (const char* list), {
    const m = await import("./i18n.js");
    return allocateUTF8(await m.chooseLanguage("", null, UTF8ToString(list).split(String.fromCharCode(10)), Module));
});
EM_ASYNC_JS(char*, pageLanguageOfRecording, (const char* bytes, int size), {
    const m = await import("./recording.js");
    return allocateUTF8(m.recordedLanguage(Module, HEAPU8.slice(bytes, bytes + size)) || "");
});

std::string taken(char* text) {
    std::string s(text);
    std::free(text);
    return s;
}


// The page and the game read the same hostile inputs the same way: the
// page's answer, the game's own rule called here, and what both must say.
// (The merge of two collections is the game's alone: collection() checks
// it against a table of hostile texts another tab writes.)
void rules(WebPlatform& p) {
    struct Case {
        std::string input;
        std::string want;
    };
    const Case browser[] = {
        {"zh-TW", "zh-TW"},
        {"zh-HK\nen", "zh-TW"},
        {"zh-Hant-TW", "zh-TW"},
        {"zh-MO", "zh-TW"},
        {"ZH_hk.Big5@euro", "zh-TW"},
        {"zh-SG", "zh-CN"},
        {"zh-Hans-HK", "zh-CN"},
        {"zh", "zh-CN"},
        {"en-AU\nzh-CN", "en"},
        {"fr-FR\nen-US", "en"},
        {"EN_us.UTF-8", "en"},
        {"english\nzhuang\nzh-Hant", "zh-TW"},
        {" en\n\n\tzh-TW", "zh-CN"},
        {"fr-FR", "zh-CN"},
        {"", "zh-CN"},
        {"\xff\xfe\xe4\xb8\xad", "zh-CN"},
        {std::string(100000, 'x') + "\nen", "en"},
    };
    for (const Case& c : browser) {
        const std::string page = taken(pageLanguageOfBrowser(c.input.c_str()));
        const std::string game(languageCode(languageOfBrowserList(c.input)));
        check(p, page == c.want && game == c.want,
              "browser languages " + shown(c.input) + ": page " + page + ", game " + game + ", want " + c.want);
    }
    const std::string head = "rulehorror-recording 1\ngame 1.0.0\nedition web\n";
    const Case recordings[] = {
        {head + "setting lang en\ncalendar 1\n", "en"},
        {head + "setting more-time 1\nsetting lang zh-TW\n", "zh-TW"},
        {head + "setting lang zh-CN\ncalendar 1\n", "zh-CN"},
        {head + "calendar 1\n", "zh-CN"},
        {"rulehorror-recording 1\r\ngame 1.0.0\r\nedition linux\r\nsetting lang en\r\n", "en"},
        // Only the header sets the language; a refused header has none.
        {head + "calendar 1\nsetting lang en\n", "zh-CN"},
        {head + "setting lang fr\n", ""},
        {head + "setting lang en \n", ""},
        {"rulehorror 1\nsetting lang en\nkey a\n", ""},
        {"setting lang en\n", ""},
        {"rulehorror-recording 2\ngame 1.0.0\nedition web\nsetting lang en\n", ""},
        {"rulehorror-recording 1\ngame 1", ""},
        {"", ""},
        {head + "setting lang " + std::string(70000, 'e') + "\n", ""},
    };
    for (const Case& c : recordings) {
        const std::string page = taken(pageLanguageOfRecording(c.input.data(), static_cast<int>(c.input.size())));
        const std::optional<Language> l = languageOfRecording(c.input);
        const std::string game = l ? std::string(languageCode(*l)) : "";
        check(p, page == c.want && game == c.want,
              "recording " + shown(c.input) + ": page " + page + ", game " + game + ", want " + c.want);
    }
}

void keys(WebPlatform& p) {
    p.write("type now\n");
    // Typed by the driver: "  one two\nthree\nx", an arrow key, Enter.
    std::string w = p.readWord({Awaiting::Kind::Word, {}, -1});
    check(p, w == "one", "first word: " + w);
    p.discardLine();
    w = p.readWord({Awaiting::Kind::Word, {}, -1});
    check(p, w == "three", "the rest of the line thrown away, next word: " + w);
    p.discardLine();
    int k = p.waitKey({});
    check(p, k == 'x', "nothing after a word ended by its line end is thrown away: " + std::to_string(k));
    k = p.waitKey({});
    check(p, k == KeyCode::Special, "an arrow key is one special key: " + std::to_string(k));
    k = p.waitKey({});
    check(p, k == '\n', "Enter is a line end: " + std::to_string(k));

    const std::int64_t t0 = p.nowMicros();
    k = p.waitKey({Awaiting::Kind::AnyKey, {}, p.nowMicros() + 30000});
    const std::int64_t waited = p.nowMicros() - t0;
    check(p, k == KeyCode::None && waited >= 30000, "a timed wait runs out, not early: " + std::to_string(waited) + " us");
    // The page takes 1.5 s to show what a timed wait of 1 s takes: the
    // wait's deadline has passed when the page is done, so it ends there and
    // then, not 1 s later (the times long enough that a busy machine's
    // delays are not taken for that second).
    EM_ASM({
        const rh = Module.rh;
        rh.shownAwaiting = rh.awaiting;
        rh.awaiting = function() {
            const end = performance.now() + 1500;
            while (performance.now() < end) {
            }
            return rh.shownAwaiting.apply(rh, arguments);
        };
    });
    const std::int64_t t2 = p.nowMicros();
    k = p.waitKey({Awaiting::Kind::Direction, {}, t2 + 1000000});
    const std::int64_t took = p.nowMicros() - t2;
    EM_ASM({ Module.rh.awaiting = Module.rh.shownAwaiting; });
    check(p, k == KeyCode::None && took >= 1500000 && took < 2200000,
          "a timed wait ends at its deadline however long the page took to show it: " + std::to_string(took) + " us");
    std::string slept;
    bool shortSleep = false;
    for (int n = 0; n < 5; ++n) {
        const std::int64_t t1 = p.nowMicros();
        p.sleepMicros(2500);
        const std::int64_t d = p.nowMicros() - t1;
        shortSleep = shortSleep || d < 2500;
        slept += " " + std::to_string(d);
    }
    check(p, !shortSleep, "sleeps of 2500 us are not short:" + slept);
}

}  // namespace

int main() {
    WebPlatform p;
    collection(p);
    rules(p);
    keys(p);
    p.write(failures ? "selftest failed\n" : "selftest done\n");
    p.finished();
    return 0;
}
// clang-format on
