/*
 * Reads the character list from an INFO file into a CharacterHandler, which serves records by
 * index, with a fallback past the count, and list-widget entries with selection flags. One
 * process-wide handler and its file path live in a function-local static, and
 * SetCharactersFilePath must come before LoadCharacters. The rest checks a character's texture and
 * voice-file screams against the data files as findings, and loads its scream sounds.
 */
#include "game/app/characters.h"

#include "engine/audio/sound_handler.h"
#include "engine/core/config.h"
#include "engine/core/error.h"
#include "engine/core/info_file.h"
#include "engine/core/path_provider.h"
#include "engine/core/resources.h"
#include "game/level/data_files.h"
#include "game/level/data_findings.h"
#include "game/level/named_files.h"

#include <boost/property_tree/ptree.hpp>

#include <exception>
#include <string>
#include <vector>

namespace vo {

namespace {

const char* const unspecified = "UNSPECIFIED";

// Every key is optional and falls back to the defaults here; the index is the caller's count of
// characters read so far, not the group's position in the file.
CharacterDesc ReadCharacter(ptree const& group, int index) {
    CharacterDesc desc;
    desc.name = group.get<std::string>("name", unspecified);
    desc.textureName = group.get<std::string>("textureName", unspecified);
    desc.voiceFile = group.get<std::string>("voiceFile", unspecified);
    desc.portrait = Image(GetTexture(group.get<std::string>("portraitName", unspecified)));
    desc.visualScale = group.get<float>("visualScale", 1.0f);
    desc.index = index;
    desc.texX1 = group.get<float>("texX1", 0.0f);
    desc.texY1 = group.get<float>("texY1", 0.0f);
    desc.texX2 = group.get<float>("texX2", 1.0f);
    desc.texY2 = group.get<float>("texY2", 1.0f);
    desc.isMale = group.get<bool>("isMale", true);
    desc.pitch = group.get<float>("pitch", 1.0f);
    desc.volume = group.get<float>("volume", 100.0f);
    return desc;
}

struct CharacterList {
    CharacterHandler handler;
    std::string file;
};

// Built on the first call, so the handler's constructor, which loads the fallback texture, runs
// then and not at static initialisation.
CharacterList& Characters() {
    static CharacterList list;
    return list;
}

// The key of a character's entry in the findings' lines.
std::string CharacterKey(int index) { return "character[" + std::to_string(index) + "]"; }

}  // namespace

CharacterHandler::CharacterHandler() {
    fallback_.name = "char_none";
    fallback_.textureName = media::kFallbackCharacterTexture;
    fallback_.portrait = Image(GetTexture(media::kFallbackCharacterTexture));
    fallback_.index = -1;
}

// Clearing first means an exception midway leaves only the characters read before it. Groups other
// than "character" are skipped without taking an index: character, foo, character gives indices 0
// and 1.
void CharacterHandler::load(const char* file) {
    entries_.clear();
    ptree tree;
    ReadInfoFile(file, tree);
    if (tree.empty()) throw Error(std::string("Couldn't load characterDescFile at ") + file);
    for (auto const& child : tree) {
        if (child.first != "character") continue;
        Entry entry;
        entry.desc = ReadCharacter(child.second, static_cast<int>(entries_.size()));
        entries_.push_back(entry);
    }
}

// The index is unsigned, so an index of -1 converts to a value past the count and also gets the
// fallback.
CharacterDesc const& CharacterHandler::get(unsigned index) const {
    return index < entries_.size() ? entries_[index].desc : fallback_;
}

unsigned CharacterHandler::size() { return static_cast<unsigned>(entries_.size()); }

const char* CharacterHandler::entry_name(unsigned index) { return entries_.at(index).desc.name.c_str(); }

Image CharacterHandler::entry_image(unsigned index) { return entries_.at(index).desc.portrait; }

std::uint32_t CharacterHandler::entry_flags(unsigned index) { return entries_.at(index).flags; }

// Only the selected bit changes; other flag bits are kept.
void CharacterHandler::set_entry_selected(unsigned index, bool selected) {
    std::uint32_t& flags = entries_.at(index).flags;
    if (selected) {
        flags |= selected_flag;
    } else {
        flags &= ~selected_flag;
    }
}

void SetCharactersFilePath(std::string path) { Characters().file = path; }

const char* CharactersFilePath() { return Characters().file.c_str(); }

void LoadCharacters() {
    CharacterList& list = Characters();
    list.handler.load(list.file.c_str());
}

CharacterHandler& GetCharacterHandler() { return Characters().handler; }

CharacterDesc const& GetCharacter(unsigned index) { return Characters().handler.get(index); }

unsigned NumCharacters() { return Characters().handler.size(); }

// FileFault answers an empty string when the file is fine. An empty texture name is not checked,
// and an empty voice file ends the check with the texture findings only.
DataFindings CharacterFileFindings(CharacterDesc const& character, DataFiles const& files) {
    Findings entry("characters.info");
    if (!character.textureName.empty()) {
        const std::string fault = FileFault(files.texture(character.textureName), "texture", character.textureName);
        if (!fault.empty()) entry.refuse(CharacterKey(character.index) + ".textureName", fault);
    }
    DataFindings found = entry.take();
    if (character.voiceFile.empty()) return found;
    // A voice that lists no scream plays silent: the data checker warns of
    // it, the match does not.
    DataFindings const voice =
        VoiceFileFindings(character.index, character.voiceFile, PathProvider::get_path(1), files);
    found.append(DataFindings{voice.defects, {}});
    return found;
}

// A voice file that cannot be read yields one refusal under characters.info and nothing else;
// otherwise findings are filed under the voice file's name, with one refusal per faulty scream.
DataFindings VoiceFileFindings(int index, std::string const& voice_file, std::string const& config_folder,
                               DataFiles const& files) {
    std::vector<std::string> screams;
    try {
        screams = ScreamFiles(config_folder + voice_file);
    } catch (std::exception const& e) {
        Findings unread("characters.info");
        unread.refuse(CharacterKey(index) + ".voiceFile", "'" + voice_file + "' cannot be read: " + e.what());
        return unread.take();
    }
    Findings voice(voice_file);
    if (screams.empty()) voice.note("screams", "lists no scream: the character's slobs stay silent");
    for (const std::string& scream : screams) {
        const std::string fault = FileFault(files.sound(scream), "sound", scream);
        if (!fault.empty()) voice.refuse("screams.file", fault);
    }
    return voice.take();
}

// Only the first "screams" group is read, and only its "file" children, whose values are taken as
// the names; read errors propagate.
std::vector<std::string> ScreamFiles(std::string const& voice_path) {
    ptree tree;
    ReadInfoFile(voice_path, tree);
    std::vector<std::string> files;
    auto const found = tree.find("screams");
    if (found == tree.not_found()) return files;
    for (auto const& child : found->second)
        if (child.first == "file") files.push_back(child.second.data());
    return files;
}

// Scream names are relative to the sounds folder (path 11) and the voice file to the configuration
// folder (path 1); ScreamFiles' errors propagate.
std::vector<SmartPtr<SoundBuffer>> LoadScreams(CharacterDesc const& character) {
    std::vector<SmartPtr<SoundBuffer>> screams;
    const std::string sounds = PathProvider::get_path(11);
    for (const std::string& file : ScreamFiles(PathProvider::get_path(1) + character.voiceFile))
        screams.push_back(GetSoundBuffer((sounds + file).c_str()));
    return screams;
}

}  // namespace vo
