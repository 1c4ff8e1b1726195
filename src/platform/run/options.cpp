/*
 * Turns the program's arguments into a CommandLine and builds the texts printed in answer to one.
 * The main overload of parseCommandLine drops the program name and hands the rest to the vector
 * overload, which makes a single pass and reports through `action`. Errors are stored as
 * untranslated patterns, because the language to print them in may itself come from --lang;
 * errorText translates them once a Speech exists.
 */
#include "platform/run/options.hpp"

#include <optional>

#include "core/language.hpp"

#ifndef RULEHORROR_VERSION
#error "the build passes the game's version as RULEHORROR_VERSION"
#endif

// Options read before an early return stay in the result, so "--lang=en --help" gives an English
// help text, while in "--help --lang=en" the language is never reached.
CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // An option that takes a value has it after '=' in the same argument
        // ("--lang=en"), or as the next argument, as GNU getopt_long reads
        // them.
        std::optional<std::string_view> attached;
        // Only these three names are split, at the first '=': "--record=a=b" names the file "a=b".
        // "--mute=1" stays whole and ends as an unknown option quoted in full.
        if (const std::size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            const std::string_view name = arg.substr(0, eq);
            if (name == "--record" || name == "--replay" || name == "--lang") {
                attached = arg.substr(eq + 1);
                arg = name;
            }
        }
        // Moves i past a value it takes from the next argument, so call it once per option. That
        // argument is taken whatever it looks like: "--record --mute" records to a file named
        // "--mute".
        auto value = [&]() -> std::optional<std::string_view> {
            if (attached) return attached;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        if (arg == "--record" || arg == "--replay") {
            const std::optional<std::string_view> file = value();
            // An empty name is refused because an empty string in Options means the option was not
            // given.
            if (!file || file->empty()) {
                cl.action = CommandLine::Misuse;
                cl.error = N_("rulehorror: 选项 '{0}' 需要一个文件名");
                cl.errorArgument = arg;
                return cl;
            }
            (arg == "--record" ? cl.options.record : cl.options.replay) = std::string(*file);
            // Checked after each store, so the clash is found whichever of the two comes first.
            if (cl.options.record.empty() || cl.options.replay.empty()) continue;
            cl.action = CommandLine::Misuse;
            cl.error = N_("rulehorror: 回放时不录像：'--record' 与 '--replay' 不能同用");
            return cl;
        }
        if (arg == "--lang") {
            const std::optional<std::string_view> name = value();
            const std::optional<Language> l = name ? parseLanguage(*name) : std::optional<Language>{};
            if (!l) {
                cl.action = CommandLine::Misuse;
                cl.error = N_("rulehorror: 不认识的语言 '{0}'（可用：zh-CN、zh-TW、en）");
                cl.errorArgument = name.value_or("");
                // The error line already lists the accepted names, so errorText leaves the usage
                // out.
                cl.usageAfterError = false;
                return cl;
            }
            cl.options.language = *l;
            continue;
        }
        if (arg == "--fast") {
            cl.options.fast = true;
            continue;
        }
        if (arg == "--help") {
            cl.action = CommandLine::Help;
        } else if (arg == "--version") {
            cl.action = CommandLine::Version;
        } else if (arg == "--mute") {
            cl.options.mute = true;
            continue;
        } else if (arg == "--no-save") {
            cl.options.noSave = true;
            continue;
        } else if (arg == "--more-time") {
            cl.options.moreTime = true;
            continue;
        } else {
            cl.action = CommandLine::Misuse;
            // A lone "-" counts as an extra argument, "-x" as an option. The size test also keeps
            // arg[0] from being read on an empty argument.
            const bool option = arg.size() > 1 && arg[0] == '-';
            cl.error = option ? N_("rulehorror: 无法识别的选项 '{0}'") : N_("rulehorror: 多余的参数 '{0}'");
            cl.errorArgument = arg;
        }
        return cl;
    }
    // Has to wait for the end of the loop, since --replay may follow --fast.
    if (cl.options.fast && cl.options.replay.empty()) {
        cl.action = CommandLine::Misuse;
        cl.error = N_("rulehorror: 选项 '--fast' 只用于回放，须与 '--replay' 同用");
        cl.errorArgument = "--fast";
    }
    return cl;
}

// The language comes separately because o.language may be empty or its catalog may have failed to
// load. The catalog field keeps its default here; playRecorded sets it.
RunOptions runOptions(const Options& o, Language l) {
    RunOptions run;
    run.moreTime = o.moreTime;
    run.language = l;
    return run;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string errorText(const CommandLine& cl, const Speech& speech) {
    std::string line = fillIn(speech.tr(cl.error), {cl.errorArgument}) + "\n";
    return cl.usageAfterError ? line + usageText(speech) : line;
}

std::string usageText(const Speech& speech) {
    return std::string(
        speech.tr("用法：rulehorror [选项]\n"
                  "规则怪谈文字冒险游戏：读懂规则，活下去。用单个按键作答。\n"
                  "\n"
                  "  --mute        静音游玩，不加载任何声音库\n"
                  "  --no-save     不读取也不保存收藏（每次都从头开始），也不留录像\n"
                  "  --more-time   决斗中每次格挡的时限延长为十倍\n"
                  "  --record 文件 把这一局的录像也写到该文件\n"
                  "  --replay 文件 回放录像中的一局（不读写收藏）\n"
                  "  --fast        回放时不停顿\n"
                  "  --lang 语言   用这种语言游玩：zh-CN（简体中文）、zh-TW（繁体中文）、en（英文）；\n"
                  "                不给时按系统的语言（LANGUAGE、LC_ALL、LC_MESSAGES、LANG）\n"
                  "  --help        显示本帮助并退出\n"
                  "  --version     显示版本并退出\n"));
}

std::string versionText() { return "rulehorror " RULEHORROR_VERSION "\n"; }

std::string_view gameVersion() { return RULEHORROR_VERSION; }
