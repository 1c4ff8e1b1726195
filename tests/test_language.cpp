// The languages: the catalog reader, how the language is chosen, English
// broken between words, and the keyword puzzle in each language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chapter2/chapter2.hpp"
#include "core/catalog.hpp"
#include "core/language.hpp"
#include "core/text.hpp"
#include "harness.hpp"
#include "mo_image.hpp"
#include "platform/run/catalogs.hpp"
#include "platform/run/run.hpp"
#include "platform/shared/recording/recorder.hpp"

namespace {

class Languages : public ::testing::Test {};

const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},  // the header plays no part
    {"你死了。", "You died."},
    {"请按任意键继续. . .", "Press any key to continue. . ."},
    {"没译", ""},  // an empty translation keeps the key
};

}  // namespace

TEST_F(Languages, TheCatalogReadsEitherByteOrderAndKeepsTheKeyWhereItHasNone) {
    for (bool big : {false, true}) {
        Catalog c;
        ASSERT_TRUE(c.load(moImage(kPairs, big))) << big;
        EXPECT_EQ(c.size(), 2u);
        EXPECT_EQ(c.find("你死了。"), "You died.");
        EXPECT_EQ(c.find("请按任意键继续. . ."), "Press any key to continue. . .");
        EXPECT_EQ(c.find("没译"), "没译");
        EXPECT_EQ(c.find("不在其中"), "不在其中");
        EXPECT_EQ(c.find(""), "");
    }
}

TEST_F(Languages, ADamagedCatalogIsRefusedWholeAndNeverReadOutside) {
    const std::string good = moImage(kPairs);
    // Cut anywhere before the last string's end: refused, nothing kept.
    for (std::size_t n = 0; n + 1 < good.size(); ++n) {
        Catalog c;
        EXPECT_FALSE(c.load(good.substr(0, n))) << n;
        EXPECT_TRUE(c.empty()) << n;
        EXPECT_EQ(c.find("你死了。"), "你死了。");
    }
    // Each header word and each table entry made huge: refused or still
    // within the bytes; never a crash (ASan watches).
    for (std::size_t at = 0; at + 4 <= 28 + 16 * kPairs.size(); at += 4) {
        std::string bad = good;
        for (std::size_t k = 0; k < 4; ++k) bad[at + k] = '\xff';
        Catalog c;
        if (!c.load(bad)) {
            EXPECT_TRUE(c.empty()) << at;
        }
    }
    std::string noNul = good;
    noNul.back() = 'x';  // the last translation runs into the end
    Catalog c;
    EXPECT_FALSE(c.load(noNul));
    // A newer major revision is not read.
    std::string newer = good;
    newer[6] = 1;
    EXPECT_FALSE(c.load(newer));
}

TEST_F(Languages, TheCompactCatalogFindsLinesByTheirHash) {
    // FNV-1a's own vectors: the page's catalog is made with the same hash.
    EXPECT_EQ(Catalog::hash(""), 0x811c9dc5U);
    EXPECT_EQ(Catalog::hash("a"), 0xe40c292cU);
    EXPECT_EQ(Catalog::hash("foobar"), 0xbf9cf968U);
    std::vector<std::pair<std::uint32_t, std::string>> pairs = {
        {Catalog::hash("你死了。"), "You died."},
        {Catalog::hash("请按任意键继续. . ."), "Press any key to continue. . ."}};
    std::sort(pairs.begin(), pairs.end());
    Catalog c;
    ASSERT_TRUE(c.load(compactImage(pairs)));
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.find("你死了。"), "You died.");
    EXPECT_EQ(c.find("请按任意键继续. . ."), "Press any key to continue. . .");
    EXPECT_EQ(c.find("你死了"), "你死了");
    EXPECT_EQ(c.find("4894"), "4894");

    const std::string good = compactImage(pairs);
    const std::pair<const char*, std::string> damaged[] = {
        {"cut short", good.substr(0, good.size() - 1)},
        {"only the magic", "RHC2"},
        {"a count past the end", compactImage({}).replace(4, 4, "\xff\xff\xff\x7f")},
        {"hashes out of order", compactImage({pairs[1], pairs[0]})},
        {"a hash twice", compactImage({pairs[0], pairs[0]})},
        {"an empty translation", compactImage({{1, "a"}, {2, ""}})},
        {"bytes after the last", good + "x"},
        {"a translation missing", good.substr(0, good.find('\0', 18) + 1)},
        {"more forms than the rule has", compactImage({{1, std::string("a\0b", 3)}}, "nplurals=1; plural=0;")},
        {"a rule it cannot read", compactImage(pairs, "nplurals=2; plural=n!=1")},
        {"no end to the rule", "RHC2" + std::string(4, '\0') + "nplurals=1; plural=0;"},
    };
    for (const auto& [what, image] : damaged) {
        Catalog d;
        EXPECT_FALSE(d.load(image)) << what;
        EXPECT_TRUE(d.empty()) << what;
        EXPECT_EQ(d.find("你死了。"), "你死了。") << what;
    }
    // Every cut of a good image is refused whole (ASan watches the reads).
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(c.load(good.substr(0, n))) << n;
    EXPECT_TRUE(compactImage({}).size() == 9 && c.load(compactImage({})) && c.empty());
}

TEST_F(Languages, PluralRulesAreReadAsGettextReadsThemAndAnythingElseIsRefused) {
    struct Case {
        const char* header;
        std::vector<std::pair<std::uint64_t, std::size_t>> forms;  // n, form
    };
    const Case cases[] = {
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {2, 0}}},
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {1000001, 1}}},
        {"  nplurals = 2 ;plural=n>1;  ", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {111, 2}}},
        {"nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {11, 4}, {100, 5}, {102, 5}}},
        // Precedence and order: * before +, left to right, ! and parentheses.
        {"nplurals=8; plural=1 + 2 * 3;", {{0, 7}}},
        {"nplurals=8; plural=(1 + 2) * 2;", {{0, 6}}},
        {"nplurals=8; plural=7 - 2 - 3;", {{0, 2}}},
        {"nplurals=2; plural=!n;", {{0, 1}, {3, 0}}},
        // A division by zero is 0, and a form past the last is the first.
        {"nplurals=8; plural=n / 0 + n % 0;", {{5, 0}}},
        {"nplurals=2; plural=n;", {{1, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        PluralRule r;
        ASSERT_TRUE(r.parse(c.header)) << c.header;
        for (const auto& [n, form] : c.forms) EXPECT_EQ(r.form(n), form) << c.header << " n=" << n;
    }
    std::string deep = "nplurals=2; plural=";
    for (int k = 0; k < 100; ++k) deep += '(';
    deep += 'n';
    for (int k = 0; k < 100; ++k) deep += ')';
    std::string long_ = "nplurals=2; plural=n";
    for (int k = 0; k < 300; ++k) long_ += "+n";
    for (const std::string& bad : std::vector<std::string>{
             "", "nplurals=2;", "nplurals=0; plural=0;", "nplurals=9; plural=0;", "nplurals=2; plural=n != 1",
             "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n = 1;", "nplurals=2; plural=m;",
             "nplurals=2; plural=-1;", "nplurals=2; plural=n; x", "nplurals=2; plural=n ? 1;",
             "nplurals=2; plural=99999999999;", "plural=0; nplurals=1;", deep + ";", long_ + ";"}) {
        PluralRule r;
        EXPECT_FALSE(r.parse(bad)) << bad;
        EXPECT_EQ(r.forms(), 2u) << bad;  // as it was: gettext's default
        EXPECT_EQ(r.form(1), 0u);
        EXPECT_EQ(r.form(2), 1u);
    }
}

TEST_F(Languages, ACountedLineTakesTheFormOfItsCount) {
    using namespace std::string_literals;
    const std::string line = "共 {0} 个回答";
    const std::string counted = line + '\0' + line;
    const std::string english = "{0} answer\0{0} answers"s;
    auto header = [](const std::string& rule) {
        return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + rule + "\n";
    };
    const std::string en = "nplurals=2; plural=(n != 1);";
    const std::pair<const char*, std::string> images[] = {
        {".mo", moImage({{"", header(en)}, {counted, english}, {"你死了。", "You died."}})},
        {"compact", compactImage({{Catalog::hash(line), english}}, en)},
    };
    for (const auto& [what, image] : images) {
        Catalog c;
        ASSERT_TRUE(c.load(image)) << what;
        EXPECT_EQ(c.findPlural(line, line, 1), "{0} answer") << what;
        EXPECT_EQ(c.findPlural(line, line, 0), "{0} answers") << what;
        EXPECT_EQ(c.findPlural(line, line, 2), "{0} answers") << what;
        EXPECT_EQ(c.find(line), "{0} answer") << what;
        // A counted line the catalog lacks: its own singular or plural.
        EXPECT_EQ(c.findPlural("一个", "多个", 1), "一个") << what;
        EXPECT_EQ(c.findPlural("一个", "多个", 3), "多个") << what;
    }
    // One form in Chinese; a rule asking for a form the entry lacks keeps
    // the Simplified line.
    Catalog tw;
    ASSERT_TRUE(tw.load(moImage({{"", header("nplurals=1; plural=0;")}, {counted, "共 {0} 個回答"}})));
    EXPECT_EQ(tw.findPlural(line, line, 1), "共 {0} 個回答");
    EXPECT_EQ(tw.findPlural(line, line, 7), "共 {0} 個回答");
    Catalog short_;
    ASSERT_TRUE(short_.load(moImage({{"", header(en)}, {counted, "{0} answer"}})));
    EXPECT_EQ(short_.findPlural(line, line, 2), line);
    // A header whose rule cannot be read: the catalog is refused whole.
    Catalog bad;
    EXPECT_FALSE(bad.load(moImage({{"", header("nplurals=2; plural=system(n);")}, {"你死了。", "You died."}})));
    EXPECT_TRUE(bad.empty());
    // The page's catalog as scripts/page-catalog.py makes it from msgfmt's
    // output (three forms, a rule with every kind of operator).
    std::ifstream seed(std::string(RULEHORROR_SOURCE_DIR) + "/fuzz/corpus/catalog/small_plural.cat", std::ios::binary);
    if (!seed) GTEST_SKIP() << "the page's catalog seed is not readable here (no source folder under node)";
    const std::string page((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
    Catalog made;
    ASSERT_TRUE(made.load(page));
    EXPECT_EQ(made.pluralRule().forms(), 3u);
    EXPECT_EQ(made.find("你死了。"), "You died.");
    for (const auto& [n, form] : {std::pair<std::uint64_t, const char*>{1, "{0} ответ"},
                                  {3, "{0} ответа"},
                                  {5, "{0} ответов"},
                                  {11, "{0} ответов"},
                                  {21, "{0} ответ"}})
        EXPECT_EQ(made.findPlural("共 {0} 个回答", "共 {0} 个回答", n), form) << n;
}

TEST_F(Languages, ATranslationReachesTheScreenAsTextNeverAsACommand) {
    // What a hostile translator might slip into a line: clear-screen and
    // home, a window title ended by BEL, a colour, a cursor move, a
    // carriage return and a backspace, DEL, the one-byte CSI (C1) and a
    // stray byte; a tab shows as a blank.
    const std::string hostile =
        "\x1b[2J\x1b[HYou\x1b]0;owned\x07 died.\x1b[31m\x1b[5;5H\r\b\x7f\xc2\x9b"
        "2J\x9b\t!";
    Catalog c;
    ASSERT_TRUE(c.load(moImage({{"你死了。", hostile}, {"请按任意键继续. . .", "\x1b[1;1HPress"}})));
    const std::string want = "[2J[HYou]0;owned died.[31m[5;5H2J !";
    EXPECT_EQ(c.find("你死了。"), want);
    Harness h(Language::English, &c);
    h.p.keys(" ");
    h.game->con.CoutStr("你死了。");
    h.game->con.out("你死了。");
    h.game->con.pause();
    // (English text that joins a line gets its blank before it.)
    EXPECT_EQ(h.p.screen, want + "\n" + want + " [1;1HPress\n");
    // The filter on its own: whole UTF-8 characters pass, broken ones do not.
    EXPECT_EQ(showableText("a\xe4\xbd\xa0\xe4\xbd\n\xc3\xa9\xf0\x9f\x98\x80\x80\xc0\xaf"),
              "a\xe4\xbd\xa0\n\xc3\xa9\xf0\x9f\x98\x80");
}

TEST_F(Languages, BuiltInCatalogsTranslateAndAMissingOneFallsBack) {
    if (builtInCatalogImage(Language::English).empty()) GTEST_SKIP() << "the page hands its catalog over";
    const std::string_view prompt = "请按任意键继续. . .";
    for (Language l : {Language::Traditional, Language::English}) {
        EXPECT_NE(Speech(l, catalogFor(l)).tr(prompt), prompt) << languageCode(l);
    }
    EXPECT_EQ(catalogFor(Language::Simplified), nullptr);
    EXPECT_EQ(Speech().tr(prompt), prompt);
    // A damaged catalog handed over for a language: that language shows the
    // Simplified lines.
    // Simplified lines; there is no catalog of it to speak.
    EXPECT_FALSE(provideCatalog(Language::English, "not a catalog"));
    EXPECT_EQ(catalogFor(Language::English), nullptr);
    EXPECT_EQ(Speech(Language::English, catalogFor(Language::English)).tr(prompt), prompt);
    EXPECT_TRUE(provideCatalog(Language::English, builtInCatalogImage(Language::English)));
    // The counted line of the replay's end, in each form English has.
    const std::string_view answers = "rulehorror: 录像放完了（共 {0} 个回答）。";
    const Speech english(Language::English, catalogFor(Language::English));
    EXPECT_EQ(fillIn(english.ntr(answers, answers, 1), {"1"}), "rulehorror: the recording has finished (1 answer).");
    EXPECT_EQ(fillIn(english.ntr(answers, answers, 2), {"2"}), "rulehorror: the recording has finished (2 answers).");
    EXPECT_EQ(Speech().ntr(answers, answers, 2), answers);
}

TEST_F(Languages, NamesLocalesAndTheEnvironmentChooseTheLanguage) {
    using L = Language;
    struct Name {
        const char* name;
        std::optional<L> lang;
    };
    for (const Name& n :
         {Name{"zh-CN", L::Simplified}, Name{"zh_CN.UTF-8", L::Simplified}, Name{"zh-Hans", L::Simplified},
          Name{"zh-TW", L::Traditional}, Name{"zh_TW.UTF-8", L::Traditional}, Name{"zh-Hant", L::Traditional},
          Name{"zh-Hant-HK", L::Traditional}, Name{"zh_HK", L::Traditional}, Name{"EN", L::English},
          Name{"en_US", L::English}, Name{"en-GB", L::English}, Name{"fr", std::nullopt}, Name{"", std::nullopt},
          Name{"english", std::nullopt}, Name{"en-", std::nullopt}, Name{"zh-XX", std::nullopt}}) {
        EXPECT_EQ(parseLanguage(n.name), n.lang) << n.name;
    }
    struct Env {
        std::vector<std::pair<const char*, const char*>> vars;
        L lang;
    };
    const std::vector<Env> envs = {
        {{}, L::Simplified},
        {{{"LANG", "C.UTF-8"}}, L::Simplified},
        {{{"LANG", "zh_SG.UTF-8"}}, L::Simplified},
        {{{"LANG", "zh_TW.Big5"}}, L::Traditional},
        {{{"LANG", "zh_MO.UTF-8"}}, L::Traditional},
        {{{"LANG", "en_US.UTF-8"}}, L::English},
        {{{"LANG", "de_DE.UTF-8"}}, L::Simplified},
        // The first that is set and not empty decides, whatever it says.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_HK.UTF-8"}}, L::Traditional},
        {{{"LANG", "zh_TW.UTF-8"}, {"LC_ALL", "C"}}, L::Simplified},
        {{{"LANG", "zh_TW.UTF-8"}, {"LC_ALL", ""}}, L::Traditional},
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANGUAGE", "en_GB:zh_CN"}}, L::English},
        {{{"LANGUAGE", "zh_TW:en"}}, L::Traditional},
        // LANGUAGE's list is read in order: the first the game has wins;
        // with none of them, the locale decides.
        {{{"LANGUAGE", "de:en"}}, L::English},
        {{{"LANGUAGE", "de_AT::fr:zh_HK:en"}}, L::Traditional},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:fr"}}, L::English},
        {{{"LANGUAGE", "de:fr"}}, L::Simplified},
        {{{"LANG", "zh_TW.UTF-8"}, {"LANGUAGE", ""}}, L::Traditional},
    };
    for (const Env& e : envs) {
        const L got = languageFromEnvironment([&](const char* name) -> const char* {
            for (const auto& v : e.vars)
                if (std::string(v.first) == name) return v.second;
            return nullptr;
        });
        EXPECT_EQ(got, e.lang) << (e.vars.empty() ? "none" : e.vars.back().second);
    }
}

TEST_F(Languages, WordsWrapAtTheWidthAndNowhereElse) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* want;
    };
    for (const Case& c :
         {Case{"You died.", 20, "You died."}, Case{"one two three four", 9, "one two\nthree\nfour"},
          Case{"one two three", 7, "one two\nthree"}, Case{"a unbreakablewordhere b", 6, "a\nunbreakablewordhere\nb"},
          Case{"already\nbroken line here", 10, "already\nbroken\nline here"},
          Case{"A.看看吧。 B.进入", 10, "A.看看吧。\nB.进入"},  // CJK counts two columns
          Case{"", 5, ""}}) {
        EXPECT_EQ(wrapWords(c.text, c.width), c.want) << c.text;
    }
    // Text that goes on a line already holding some cells counts them; a
    // blank at its start is where it breaks.
    EXPECT_EQ(wrapWords(" four five", 9, 5), "\nfour five");
    EXPECT_EQ(wrapWords(" four five", 9, 3), " four\nfive");
    EXPECT_EQ(wrapWords("abc", 2, 5), "abc");
}

TEST_F(Languages, EnglishJoinsTheSentencesOfALineWithABlankAndBreaksThemAtTheWidth) {
    Catalog en;
    ASSERT_TRUE(en.load(moImage({{"当前楼层：{0}层。", "Current floor: {0}."},
                                 {"当前时间：{0}时{1}分。", "Current time: {0} h {1} min."},
                                 {"你意识到这里的空间有些问题。", "You realize the space here is wrong."},
                                 {"请按任意键继续. . .", "Press any key to continue. . ."}})));
    struct Case {
        Language lang;
        int width;
        const char* screen;
    };
    for (const Case& c : {
             // Through a pipe: a blank where the Chinese joins, nothing broken.
             Case{Language::English, 0,
                  "Current floor: 3. You realize the space here is wrong.\n"
                  "Press any key to continue. . .\n"
                  "Current time: 8 h 0 min. Press any key to continue. . .\n"},
             // 40 columns: what stands on the line counts.
             Case{Language::English, 40,
                  "Current floor: 3. You realize the space\nhere is wrong.\n"
                  "Press any key to continue. . .\n"
                  "Current time: 8 h 0 min. Press any key\nto continue. . .\n"},
             // 20 columns: the prompt breaks between words like any line.
             Case{Language::English, 20,
                  "Current floor: 3.\nYou realize the\nspace here is\nwrong.\n"
                  "Press any key to\ncontinue. . .\n"
                  "Current time: 8 h 0\nmin. Press any key\nto continue. . .\n"},
             // Chinese stays as it is written.
             Case{Language::Simplified, 20,
                  "当前楼层：3层。你意识到这里的空间有些问题。\n请按任意键继续. . .\n当前时间：8时0分。请按任意键继续. "
                  ". .\n"},
         }) {
        Harness h(c.lang, &en);
        h.p.width = c.width;
        h.st.bs = 200;
        h.p.keys("  ");
        Console& con = h.game->con;
        con.out(fillIn(con.tr("当前楼层：{0}层。"), {"3"}));
        con.CoutStr("你意识到这里的空间有些问题。");
        con.pause();
        con.out(fillIn(con.tr("当前时间：{0}时{1}分。"), {"8", "0"}));
        con.pause();
        EXPECT_EQ(h.p.screen, c.screen) << c.width;
    }
}

TEST_F(Languages, EnglishLinesBreakAtATerminalsWidthAndGoWholeThroughAPipe) {
    Catalog en;
    ASSERT_TRUE(en.load(moImage({{"设置完成。", "The speed is set and the story begins."}})));
    for (int width : {0, 21}) {
        Harness h(Language::English, &en);
        h.p.width = width;
        h.st.bs = 1;
        h.game->con.CoutStr("设置完成。");
        EXPECT_EQ(h.p.screen,
                  width ? "The speed is set and\nthe story begins.\n" : "The speed is set and the story begins.\n");
        // The typewriter's pace is the same either way: 20 ms a byte, then
        // 200 for the line end.
        EXPECT_EQ(h.p.clock, 38 * 20 + 200) << width;
    }
    // Chinese lines are never broken by the game.
    Harness h;
    h.p.width = 4;
    h.game->con.CoutStr("设置完成。");
    EXPECT_EQ(h.p.screen, "设置完成。\n");
}

TEST_F(Languages, KeywordsAreTakenInTheirTranslatedAndSimplifiedForms) {
    Catalog en;
    ASSERT_TRUE(en.load(
        moImage({{"一定", "surely/certainly"}, {"这也许......也是规则的一部分？", "Maybe... part of the rules?"}})));
    Catalog tw;
    ASSERT_TRUE(
        tw.load(moImage({{"杀人", "殺人"}, {"万一......杀的不是人呢？毕竟......人也算动物，是吧？", "萬一……"}})));
    struct Case {
        Language lang;
        const char* word;
        const char* reply;  // "" for none
    };
    for (const Case& c :
         {Case{Language::English, "surely", "Maybe... part of the rules?"},
          Case{Language::English, "CERTAINLY", "Maybe... part of the rules?"},
          Case{Language::English, "一定", "Maybe... part of the rules?"}, Case{Language::English, "surely.", ""},
          Case{Language::English, "sure", ""}, Case{Language::Traditional, "殺人", "萬一……"},
          Case{Language::Traditional, "杀人", "萬一……"}, Case{Language::Traditional, "殺", ""}}) {
        Harness h(c.lang, c.lang == Language::English ? &en : &tw);
        h.st.bs = 200;
        h.p.keys(" ");
        h.p.keys(std::string(c.word) + "\n ");
        EXPECT_EQ(h.run({check}), RunEnd::InputEnded);
        const bool replied = *c.reply && h.p.screen.find(std::string(c.reply) + "\n") != std::string::npos;
        EXPECT_EQ(replied, *c.reply != '\0') << c.word;
        if (!*c.reply) {
            EXPECT_EQ(h.p.screen.find("Maybe"), std::string::npos) << c.word;
        }
        EXPECT_EQ(h.st.thing[1], c.lang == Language::English && *c.reply ? 1 : 0) << c.word;
    }
}

TEST_F(Languages, AReplayPlaysInTheLanguageItsRecordingKeepsAndSaysItsEndInThePlayers) {
    if (builtInCatalogImage(Language::English).empty()) GTEST_SKIP() << "the page hands its catalog over";
    const std::string head = "rulehorror-recording 1\ngame 1.0.0\nedition linux\n";
    const std::string answers = "calendar 7\ncollection nothing \n";
    struct Case {
        std::string header;  // the settings after the head
        Language player;     // the language the player speaks
        const char* firstLine;
        const char* endLine;
    };
    using L = Language;
    // The player's language says the end; the recording's plays the game.
    for (const Case& c :
         {Case{"setting lang en\n", L::Simplified, "Tip: ", "rulehorror: 录像放完了"},
          Case{"setting lang zh-TW\n", L::English, "提示：不要多次按鍵", "rulehorror: the recording has finished"},
          // Today's recordings, without the line: Simplified.
          Case{"", L::Traditional, "提示：不要多次按键", "rulehorror: 錄影放完了"}}) {
        ScriptPlatform out;
        std::string said;
        const int status = replayRecording(
            out, {recording::fromText(head + c.header + answers), "run.rec", true},
            Speech(c.player, catalogFor(c.player)), [&](const std::string& line) { said += line; }, catalogFor);
        EXPECT_EQ(status, 0) << c.header;
        EXPECT_NE(out.screen.find(c.firstLine), std::string::npos) << c.header << out.screen;
        EXPECT_EQ(said.rfind(c.endLine, 0), 0u) << said;
    }
    // A language the game does not know is refused at its line.
    ScriptPlatform out;
    std::string said;
    EXPECT_EQ(replayRecording(
                  out, {recording::fromText(head + "setting lang fr\n" + answers), "run.rec", true}, Speech{},
                  [&](const std::string& line) { said += line; }, catalogFor),
              2);
    EXPECT_NE(said.find("第 4 行"), std::string::npos) << said;
}

TEST_F(Languages, ACatalogsFingerprintIsItsContentInEitherForm) {
    const std::vector<std::pair<std::string, std::string>> pairs = {{"你死了。", "You died."}, {"一定", "surely"}};
    std::vector<std::pair<std::uint32_t, std::string>> hashed;
    for (const auto& [key, value] : pairs) hashed.emplace_back(Catalog::hash(key), value);
    std::sort(hashed.begin(), hashed.end());
    Catalog little, big, compact, other, none;
    ASSERT_TRUE(little.load(moImage(pairs)) && big.load(moImage({pairs[1], pairs[0]}, true)) &&
                compact.load(compactImage(hashed)));
    ASSERT_TRUE(other.load(moImage({pairs[0], {"一定", "certainly"}})));
    // The page's catalog and the program's name the same lines alike.
    EXPECT_EQ(little.fingerprint().size(), 8u);
    EXPECT_EQ(little.fingerprint(), big.fingerprint());
    EXPECT_EQ(little.fingerprint(), compact.fingerprint());
    EXPECT_NE(little.fingerprint(), other.fingerprint());
    EXPECT_EQ(none.fingerprint(), "");
}

namespace {

struct TextSink : recording::Sink {
    std::string text;
    bool put(std::string_view line) override {
        text += line;
        return true;
    }
};

}  // namespace

TEST_F(Languages, AReplayNeverSilentlyPlaysAnotherCatalog) {
    if (builtInCatalogImage(Language::English).empty()) GTEST_SKIP() << "the page hands its catalog over";
    // Played live in English and recorded: the header names the catalog.
    ScriptPlatform live;
    live.keys("0 b");
    TextSink sink;
    RunOptions run;
    run.language = Language::English;
    playRecorded(live, &sink, "linux", run, catalogFor(Language::English));
    const std::string fingerprint = catalogFor(Language::English)->fingerprint();
    ASSERT_EQ(fingerprint.size(), 8u);
    EXPECT_NE(sink.text.find("\nsetting lang en\nsetting catalog " + fingerprint + "\n"), std::string::npos)
        << sink.text;
    // Replayed for a Simplified player: what is said about it is Simplified.
    auto replay = [](const std::string& text, std::string& said, ScriptPlatform& out) {
        return replayRecording(
            out, {recording::fromText(text), "run.rec", true}, Speech{}, [&](const std::string& line) { said += line; },
            catalogFor);
    };
    {
        // The same catalog: nothing said but the replay's end.
        ScriptPlatform out;
        std::string said;
        EXPECT_EQ(replay(sink.text, said, out), 0);
        EXPECT_EQ(out.screen, live.screen);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    {
        // Another catalog of the language: said in one line, then played.
        std::string other = sink.text;
        other.replace(other.find(fingerprint), 8, fingerprint == "00000000" ? "00000001" : "00000000");
        ScriptPlatform out;
        std::string said;
        EXPECT_EQ(replay(other, said, out), 0);
        EXPECT_EQ(out.screen, live.screen);
        ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
        const std::string first = said.substr(0, said.find('\n'));
        EXPECT_EQ(first.rfind("rulehorror: 录像 'run.rec' 录的时候用的 en 翻译", 0), 0u) << said;
        EXPECT_NE(first.find(fingerprint), std::string::npos) << said;
    }
    // The English catalog cannot be loaded: the English recording is not
    // replayed at all, with or without its catalog line.
    ASSERT_FALSE(provideCatalog(Language::English, "damaged"));
    for (const std::string& text : {sink.text, sink.text.substr(0, sink.text.find("setting catalog")) +
                                                   sink.text.substr(sink.text.find("calendar"))}) {
        ScriptPlatform out;
        std::string said;
        EXPECT_EQ(replay(text, said, out), 2);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("载入不了录像所用语言 en 的翻译"), std::string::npos) << said;
        EXPECT_EQ(out.screen, "");
    }
    EXPECT_TRUE(provideCatalog(Language::English, builtInCatalogImage(Language::English)));
}
