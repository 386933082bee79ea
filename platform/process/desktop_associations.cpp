#include "platform/process/desktop_associations.h"

#include <fnmatch.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/process/desktop_file_cache.h"
#include "platform/process/desktop_file_formats.h"
#include "platform/process/shell_open.h"

namespace zln::platform {
// Named, so that its helpers do not meet those of the other files in one unity build.
namespace desktop_files {

// The base folder list of one kind, most important first: the variable's absolute folders (relative
// ones are ignored, as the base directory rules say), else the fallback.
std::vector<std::string> folders_of(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    for (const std::string& folder : split(value && *value ? value : fallback, ':'))
        if (folder.front() == '/') folders.push_back(folder);
    return folders;
}

std::string home_folder(const char* below) {
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + below : "";
}

// The folders the database is read from, as the environment names them now.
struct database_folders {
    std::vector<std::string> data, config;

    static database_folders now() {
        database_folders folders;
        folders.data = folders_of("XDG_DATA_HOME", home_folder("/.local/share"));
        for (std::string& folder : folders_of("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.data.push_back(folder);
        folders.config = folders_of("XDG_CONFIG_HOME", home_folder("/.config"));
        for (std::string& folder : folders_of("XDG_CONFIG_DIRS", "/etc/xdg")) folders.config.push_back(folder);
        return folders;
    }
    std::vector<std::string> applications() const {
        std::vector<std::string> folders;
        for (const std::string& folder : data) folders.push_back(folder + "/applications");
        return folders;
    }
    // Every mimeapps.list file, most important first: in each configuration folder, then each
    // applications folder, the current desktops' own lists before the plain one.
    std::vector<std::string> mimeapps_lists() const {
        std::vector<std::string> folders = config;
        for (std::string& folder : applications()) folders.push_back(folder);
        const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
        std::vector<std::string> names;
        for (const std::string& desktop : split(desktops ? desktops : "", ':'))
            names.push_back(lower_ascii(desktop) + "-mimeapps.list");
        names.push_back("mimeapps.list");
        std::vector<std::string> paths;
        for (const std::string& folder : folders)
            for (const std::string& name : names) paths.push_back(folder + "/" + name);
        return paths;
    }
    bool operator==(const database_folders&) const = default;
};

// The types that the entries of an applications folder without a mimeinfo.cache declare, kept with the
// folder's list and entries it was made from.
struct declared_types {
    std::shared_ptr<const std::vector<std::string>> names;
    std::vector<std::shared_ptr<const desktop_entry>> entries;
    type_programs programs;
};

// Everything read of the database, kept across lookups for as long as its files are unchanged.
struct kept_database {
    std::mutex lock;
    kept_files<std::vector<glob_rule>> globs;
    kept_files<parent_types> subclasses;
    kept_files<mimeapps_list> lists;
    kept_files<type_programs> caches;
    kept_files<desktop_entry> entries;
    kept_folders folders;
    std::unordered_map<std::string, declared_types> declared;
    database_folders in_use;

    // Starts afresh when the environment names other folders, so that nothing is kept of folders no
    // longer looked at.
    void use(const database_folders& now) {
        if (now == in_use) return;
        globs.clear();
        subclasses.clear();
        lists.clear();
        caches.clear();
        entries.clear();
        folders.clear();
        declared.clear();
        in_use = now;
    }
};

kept_database& database() {
    static kept_database kept;
    return kept;
}

// An id's file may lie in a subfolder, each '-' of the id standing for a '/' ("kde4-viewer.desktop" as
// kde4/viewer.desktop): the names it may have below an applications folder; none for an id that is
// no desktop file's name or whose subfolders would leave the folder.
std::vector<std::string> entry_names_of(const std::string& id) {
    if (id.size() < 9 || id.compare(id.size() - 8, 8, ".desktop") != 0 || id.find('/') != std::string::npos) return {};
    std::string nested = id;
    for (char& c : nested)
        if (c == '-') c = '/';
    for (const std::string& segment : split(nested, '/'))
        if (segment == "..") return {};
    if (nested == id) return {id};
    return {id, nested};
}

std::string type_from_globs(kept_database& db, const database_folders& folders, const std::string& name,
                            database_notes& notes) {
    const std::string lower_name = lower_ascii(name);
    int best_weight = -1;
    std::size_t best_length = 0;
    std::string best_type;
    for (const std::string& data : folders.data) {
        auto rules = db.globs.get(data + "/mime/globs2", table_bound, parse_globs, notes);
        if (!rules) continue;
        for (const glob_rule& rule : *rules) {
            const std::string& subject = rule.case_sensitive ? name : lower_name;
            if (::fnmatch(rule.pattern.c_str(), subject.c_str(), 0) != 0) continue;
            // A heavier glob wins, then a longer one; on a tie the more important folder's, read first.
            const std::size_t length = rule.pattern.size();
            if (rule.weight > best_weight || (rule.weight == best_weight && length > best_length)) {
                best_weight = rule.weight;
                best_length = length;
                best_type = rule.type;
            }
        }
    }
    return best_type;
}

// One lookup of the program of a type: each file of the database is looked at once, when first needed.
class program_lookup {
public:
    program_lookup(kept_database& db, const database_folders& folders, database_notes& notes)
        : db_(db), applications_(folders.applications()), data_(folders.data), notes_(notes) {
        for (const std::string& path : folders.mimeapps_lists())
            if (auto list = db_.lists.get(path, list_bound, parse_mimeapps_list, notes_)) lists_.push_back(list);
    }

    // The type and then its parents, nearest first, each type once however the subclasses loop.
    std::string application_for(const std::string& type) {
        std::vector<std::string> chain{type};
        std::unordered_set<std::string> seen{type};
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const std::string current = chain[i];
            std::string id = application_for_one_type(current);
            if (!id.empty()) return id;
            for (const auto& table : parent_tables()) {
                auto parents = table->find(current);
                if (parents == table->end()) continue;
                for (const std::string& parent : parents->second)
                    if (seen.insert(parent).second) chain.push_back(parent);
            }
        }
        return "";
    }

private:
    static const std::vector<std::string>& programs_in(const type_programs& table, const std::string& type) {
        static const std::vector<std::string> none;
        auto found = table.find(type);
        return found == table.end() ? none : found->second;
    }

    std::string application_for_one_type(const std::string& type) {
        for (const auto& list : lists_)
            for (const std::string& id : programs_in(list->defaults, type))
                if (is_installed(id)) return id;
        // No default: the associations, those a more important list removed left out.
        std::unordered_set<std::string> removed;
        for (const auto& list : lists_) {
            for (const std::string& id : programs_in(list->removed, type)) removed.insert(id);
            for (const std::string& id : programs_in(list->added, type))
                if (!removed.count(id) && is_installed(id)) return id;
        }
        for (std::size_t folder = 0; folder < applications_.size(); ++folder)
            for (const std::string& id : programs_in(declared_in(folder), type))
                if (!removed.count(id) && is_installed(id)) return id;
        return "";
    }

    // An entry counts as installed when its file is found in an applications folder (the first that has
    // it), is not hidden and its program can run.
    bool is_installed(const std::string& id) {
        auto known = installed_.find(id);
        if (known != installed_.end()) return known->second;
        bool installed = false;
        const std::vector<std::string> names = entry_names_of(id);
        for (std::size_t folder = 0; folder < applications_.size() && !names.empty(); ++folder) {
            std::shared_ptr<const desktop_entry> entry;
            for (const std::string& name : names) {
                entry = db_.entries.get(applications_[folder] + "/" + name, entry_bound, parse_desktop_entry, notes_);
                if (entry) break;
            }
            if (!entry) continue;
            installed = !entry->hidden && !find_program(entry->program).empty();
            break;
        }
        installed_.emplace(id, installed);
        return installed;
    }

    const std::vector<std::shared_ptr<const parent_types>>& parent_tables() {
        if (!parents_read_) {
            parents_read_ = true;
            for (const std::string& data : data_)
                if (auto table = db_.subclasses.get(data + "/mime/subclasses", table_bound, parse_subclasses, notes_))
                    parents_.push_back(table);
        }
        return parents_;
    }

    // The programs of an applications folder that say they open a type: its mimeinfo.cache, else (no
    // cache made there, or none that can be read) its desktop entries' MimeType lines, in name order.
    const type_programs& declared_in(std::size_t folder) {
        if (declared_.empty()) declared_.resize(applications_.size());
        if (declared_[folder]) return *declared_[folder];
        const std::string& path = applications_[folder];
        if (auto cache = db_.caches.get(path + "/mimeinfo.cache", table_bound, parse_mimeinfo_cache, notes_)) {
            held_caches_.push_back(cache);
            return *(declared_[folder] = cache.get());
        }
        declared_types& kept = db_.declared[path];
        auto names = db_.folders.entry_names(path);
        std::vector<std::shared_ptr<const desktop_entry>> entries;
        for (const std::string& name : *names)
            entries.push_back(db_.entries.get(path + "/" + name, entry_bound, parse_desktop_entry, notes_));
        if (kept.names != names || kept.entries != entries) {
            kept.programs.clear();
            for (std::size_t i = 0; i < names->size(); ++i)
                if (entries[i])
                    for (const std::string& type : entries[i]->types) kept.programs[type].push_back((*names)[i]);
            kept.names = std::move(names);
            kept.entries = std::move(entries);
        }
        return *(declared_[folder] = &kept.programs);
    }

    kept_database& db_;
    const std::vector<std::string> applications_;
    const std::vector<std::string> data_;
    database_notes& notes_;
    std::vector<std::shared_ptr<const mimeapps_list>> lists_;
    bool parents_read_ = false;
    std::vector<std::shared_ptr<const parent_types>> parents_;
    std::vector<const type_programs*> declared_;
    std::vector<std::shared_ptr<const type_programs>> held_caches_;
    std::unordered_map<std::string, bool> installed_;
};

void hand_over(const database_notes& notes, std::vector<std::string>* to) {
    if (to) to->insert(to->end(), notes.lines().begin(), notes.lines().end());
}

}  // namespace desktop_files

std::string desktop_type_of(const std::string& target, std::vector<std::string>* notes) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) return "inode/directory";
    auto& db = desktop_files::database();
    std::lock_guard<std::mutex> hold(db.lock);
    const auto folders = desktop_files::database_folders::now();
    db.use(folders);
    desktop_files::database_notes said;
    std::string type = desktop_files::type_from_globs(db, folders, std::filesystem::path(target).filename().string(), said);
    desktop_files::hand_over(said, notes);
    return type;
}

std::string desktop_application_for(const std::string& type, std::vector<std::string>* notes) {
    if (type.empty()) return "";
    auto& db = desktop_files::database();
    std::lock_guard<std::mutex> hold(db.lock);
    const auto folders = desktop_files::database_folders::now();
    db.use(folders);
    desktop_files::database_notes said;
    std::string id = desktop_files::program_lookup(db, folders, said).application_for(type);
    desktop_files::hand_over(said, notes);
    return id;
}

std::uint64_t desktop_database_reads() { return desktop_files::files_read(); }

void set_desktop_clock(desktop_clock clock) { desktop_files::set_clock(clock); }

}  // namespace zln::platform
