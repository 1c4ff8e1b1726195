#include "platform/start.hpp"

#include "platform/catalogs.hpp"
#include "platform/options.hpp"
#include "platform/session.hpp"

int startEdition(int argc, const char* const* argv, const Edition& e) {
    CommandLine cl = parseCommandLine(argc, argv);
    // The player's --lang, else the system's; a replay plays in the language
    // it was recorded in.
    if (cl.options.language.empty()) cl.options.language = languageCode(e.systemLanguage());
    // A catalog that cannot be loaded: said once, and the game (and its
    // recording) goes on in Simplified Chinese.
    const std::string spoken = speak(cl.options.language);
    if (spoken.empty() && parseLanguage(cl.options.language).value_or(Language::Simplified) != Language::Simplified) {
        e.err(catalogFailureLine(cl.options.language));
        cl.options.language = languageCode(Language::Simplified);
    }
    switch (cl.action) {
        case CommandLine::Help:
            e.out(usageText());
            return 0;
        case CommandLine::Version:
            e.out(versionText());
            return 0;
        case CommandLine::Misuse:
            e.err(errorText(cl));
            return kMisuseStatus;
        case CommandLine::Play:
            break;
    }
    // --mute: no sound at all, no audio library loaded.
    const std::unique_ptr<PlatformWithCollectionFile> platform =
        e.make(cl.options.mute ? makeSilentMediaPlayer() : makeMediaPlayer());
    // --no-save: nothing is read or written, a fresh start every time, and no
    // recording beside the collection. A replay keeps nothing either.
    const bool keep = !cl.options.noSave && cl.options.replay.empty();
    if (keep) platform->keepCollectionIn(std::make_unique<CollectionFile>(CollectionFile::defaultFolder()));
    const std::string folder = keep ? CollectionFile::defaultFolder() : "";
    return playOrReplay(*platform, cl.options, folder, e.name, e.err);
}
