// The libharu kit: binding, the document, its pages, information and saving.
#include "quillpress/pdf_kit/hpdf_kit.h"

#include <hpdf_doc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "quillpress/pdf_kit/hpdf_kit_class.h"
#include "quillpress/pdf_kit/kit_paths.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// Creates and releases libharu documents under integer ids and carries out the document-wide calls
// on them: page size and origin, viewer options, information, the opening view, pages and saving.
// Apart from creation and release, a call goes through run, which finds the document, runs a
// lambda on it and then raises an error libharu recorded. Refused arguments come back as 0, while
// an unknown instance throws. Some settings are also kept in the document object, so that viewer
// flags can be combined and information texts read back.
const char* const kit_producer = "quillpress PDF kit (libHaru " HPDF_VERSION_TEXT ")";

struct viewer_option_flag {
    int option;
    HPDF_UINT flag;
};

// SetViewerPreferences searches this table; an option without a row is refused with 0 and leaves
// the flags alone.
constexpr std::array<viewer_option_flag, 4> viewer_option_flags{{
    {viewer_hide_toolbar, HPDF_HIDE_TOOLBAR},
    {viewer_hide_menubar, HPDF_HIDE_MENUBAR},
    {viewer_hide_window_ui, HPDF_HIDE_WINDOW_UI},
    {viewer_fit_window, HPDF_FIT_WINDOW},
}};

struct information_entry {
    int key;
    HPDF_InfoType type;
};

// The PDF version has no row because it is a field of the document, not an information entry;
// SetInformation handles that key before it searches here.
constexpr std::array<information_entry, 8> information_entries{{
    {info_author, HPDF_INFO_AUTHOR},
    {info_title, HPDF_INFO_TITLE},
    {info_subject, HPDF_INFO_SUBJECT},
    {info_keywords, HPDF_INFO_KEYWORDS},
    {info_creator, HPDF_INFO_CREATOR},
    {info_producer, HPDF_INFO_PRODUCER},
    {info_creation_date, HPDF_INFO_CREATION_DATE},
    {info_modification_date, HPDF_INFO_MOD_DATE},
}};

// Information texts are UTF-8; the document's UTF-8 encoder writes them as UTF-16 text strings.
std::string information_text(const std::string& text) { return valid_utf8(text.substr(0, text.find('\0'))); }

// A date text "D:YYYYMMDDHHmmSS" is taken as written; any other text stands for the time of the call.
HPDF_Date information_date(const std::string& text) {
    HPDF_Date date{};
    // Month and day start at 1 and the time at 0, so "D:20240315", which stops after the day,
    // gives 2024-03-15 00:00:00.
    int fields[6] = {0, 1, 1, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    // Ten characters are the prefix plus a full YYYYMMDD; "D:2024" is too short and takes the
    // current time.
    bool parsed = text.size() >= 10 && text.compare(0, 2, "D:") == 0;
    std::size_t pos = 2;
    // The loop ends at the first field whose digits are not all there: "D:202403150" still gives
    // midnight, as one digit makes no hour. Text after the seconds is not read.
    for (int i = 0; parsed && i < 6 && pos + static_cast<std::size_t>(widths[i]) <= text.size(); ++i) {
        int value = 0;
        for (int k = 0; k < widths[i]; ++k) {
            const char c = text[pos++];
            // One character that is no digit rejects the whole text; all six fields are then
            // overwritten below, so nothing of the partial read survives.
            if (c < '0' || c > '9') parsed = false;
            value = value * 10 + (c - '0');
        }
        fields[i] = value;
    }
    if (!parsed) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        fields[0] = local.tm_year + 1900;
        fields[1] = local.tm_mon + 1;
        fields[2] = local.tm_mday;
        fields[3] = local.tm_hour;
        fields[4] = local.tm_min;
        fields[5] = local.tm_sec;
        // tm_gmtoff counts seconds east of UTC. The sign goes into ind and the size is split:
        // -12600 gives '-', 3 hours and 30 minutes.
        const long offset = local.tm_gmtoff;
        date.ind = offset == 0 ? 'Z' : (offset > 0 ? '+' : '-');
        date.off_hour = static_cast<HPDF_INT>(std::labs(offset) / 3600);
        date.off_minutes = static_cast<HPDF_INT>(std::labs(offset) % 3600 / 60);
    } else {
        date.ind = ' ';
    }
    date.year = fields[0];
    date.month = fields[1];
    date.day = fields[2];
    date.hour = fields[3];
    date.minutes = fields[4];
    date.seconds = fields[5];
    return date;
}

bool set_pdf_version(HPDF_Doc pdf, const std::string& text) {
    // The index is added to HPDF_VER_12, so the order here must match the enumerators: "1.4" sits
    // at index 2 and gives HPDF_VER_14.
    static constexpr std::array<const char*, 6> versions{"1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};
    for (std::size_t i = 0; i < versions.size(); ++i) {
        if (text == versions[i]) {
            pdf->pdf_version = static_cast<HPDF_PDFVer>(HPDF_VER_12 + static_cast<int>(i));
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<cl_pdf_kit> make_hpdf_kit(int page_limit) { return std::make_unique<cl_hpdf_kit>(page_limit); }

cl_hpdf_document& cl_hpdf_kit::find(int instance, const char* operation) {
    // Every call names its instance: the one named last is found first.
    if (instance == last_instance_ && last_document_) return *last_document_;
    auto it = documents_.find(instance);
    // An id that was not handed out or is already released ends here, so the lambdas given to run
    // need no check for a missing document.
    if (it == documents_.end()) throw cl_pdf_kit_error(operation, 0, instance);
    last_instance_ = instance;
    last_document_ = it->second.get();
    return *it->second;
}

int cl_hpdf_kit::CreateLibrary() {
    auto document = std::make_unique<cl_hpdf_document>(page_limit_);
    HPDF_SetInfoAttr(document->pdf(), HPDF_INFO_PRODUCER, kit_producer);
    document->information[info_producer] = kit_producer;
    // Raised before the document is stored: on an exception the unique_ptr frees it and no id is
    // used up.
    document->raise_error("CreateLibrary");
    const int id = next_instance_++;
    documents_[id] = std::move(document);
    return id;
}

int cl_hpdf_kit::ReleaseLibrary(int instance) {
    // Cleared before the erase destroys the document; otherwise find would return a dangling
    // reference for the same id.
    if (instance == last_instance_) last_document_ = nullptr;
    return documents_.erase(instance) ? 1 : 0;
}

int cl_hpdf_kit::SetOrigin(int instance, int origin) {
    return run(instance, "SetOrigin", [&](cl_hpdf_document& d) {
        if (origin != 0 && origin != 1) return 0;
        d.origin = origin;
        return 1;
    });
}

int cl_hpdf_kit::SetPageDimensions(int instance, double width, double height) {
    return run(instance, "SetPageDimensions",
               [&](cl_hpdf_document& d) { return d.set_page_size(width, height) ? 1 : 0; });
}

int cl_hpdf_kit::CompressFonts(int instance, int compress) {
    return run(instance, "CompressFonts", [&](cl_hpdf_document& d) {
        // The mode applies to the document's streams in general, not just to fonts.
        HPDF_SetCompressionMode(d.pdf(), compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
        return 1;
    });
}

int cl_hpdf_kit::SetViewerPreferences(int instance, int option, int value) {
    return run(instance, "SetViewerPreferences", [&](cl_hpdf_document& d) {
        for (const auto& entry : viewer_option_flags) {
            if (entry.option != option) continue;
            // libharu takes the whole flag set at once, so one bit is changed in the stored set
            // and options set earlier survive.
            d.viewer_flags = value ? (d.viewer_flags | entry.flag) : (d.viewer_flags & ~entry.flag);
            HPDF_SetViewerPreference(d.pdf(), d.viewer_flags);
            return 1;
        }
        return 0;
    });
}

int cl_hpdf_kit::SetInformation(int instance, int key, const std::string& text) {
    return run(instance, "SetInformation", [&](cl_hpdf_document& d) {
        if (key == info_pdf_version) {
            if (!set_pdf_version(d.pdf(), text)) return 0;
            d.information[key] = text;
            return 1;
        }
        for (const auto& entry : information_entries) {
            if (entry.key != key) continue;
            if (entry.type == HPDF_INFO_CREATION_DATE || entry.type == HPDF_INFO_MOD_DATE)
                HPDF_SetInfoDateAttr(d.pdf(), entry.type, information_date(text));
            else
                HPDF_SetInfoAttr(d.pdf(), entry.type, information_text(text).c_str());
            // Kept as the caller gave it, not as cut by information_text or turned into a date.
            d.information[key] = text;
            return 1;
        }
        return 0;
    });
}

std::string cl_hpdf_kit::GetInformation(int instance, int key) {
    return run(instance, "GetInformation", [&](cl_hpdf_document& d) {
        auto it = d.information.find(key);
        return it == d.information.end() ? std::string() : it->second;
    });
}

int cl_hpdf_kit::SetOpenActionDestination(int instance, int page, double zoom) {
    return run(instance, "SetOpenActionDestination", [&](cl_hpdf_document& d) {
        HPDF_Page target = d.page_at(page);
        if (!target) return 0;
        // zoom is in percent: 150 becomes 1.5, and positive values must lie between 8 and 3200.
        // The check comes before the destination is created, so a refusal adds nothing to the
        // document.
        const double scale = zoom / 100;
        if (zoom > 0 && !(scale >= 0.08 && scale <= 32)) return 0;
        HPDF_Destination destination = HPDF_Page_CreateDestination(target);
        if (!destination) return 0;
        // Zero or less fits the page in the window. Otherwise the view opens at the top left
        // corner, whose y is the page height because PDF counts y from the bottom.
        if (zoom <= 0)
            HPDF_Destination_SetFit(destination);
        else
            HPDF_Destination_SetXYZ(destination, 0, HPDF_Page_GetHeight(target), static_cast<HPDF_REAL>(scale));
        HPDF_SetOpenAction(d.pdf(), destination);
        return 1;
    });
}

int cl_hpdf_kit::SaveToFile(int instance, const std::string& path) {
    return run(instance, "SaveToFile", [&](cl_hpdf_document& d) {
        // Fonts are finished before libharu writes, and errors up to this point are raised before
        // any file is touched.
        d.page();
        d.finish_fonts();
        d.raise_error("SaveToFile");
        // Written beside the target and renamed over it: no half-written PDF is ever left.
        const std::string target = kit_path(path);
        if (target.empty()) return 0;
        // A file the process holds open without a name in any folder is written in place: nothing
        // half-written can be seen under a name.
        if (target.starts_with("/proc/self/fd/"))
            return HPDF_SaveToFile(d.pdf(), target.c_str()) == HPDF_OK && !d.drop_error() ? 1 : 0;
        // The temporary file lies in the target's own folder, so the rename stays within one file
        // system and replaces the target in one step.
        std::string temp = target + ".XXXXXX";
        const int fd = mkstemp(temp.data());
        if (fd < 0) return 0;
        // Only the reserved name is needed; HPDF_SaveToFile opens the file itself.
        close(fd);
        const bool written = HPDF_SaveToFile(d.pdf(), temp.c_str()) == HPDF_OK;
        // drop_error comes first so that it runs even when written is false; the failure is then
        // answered with 0 instead of being raised by run.
        if (d.drop_error() || !written) {
            std::remove(temp.c_str());
            return 0;
        }
        // mkstemp gives access to the owner alone. umask can only be read by setting it, hence the
        // two calls; a mask of 022 turns 0666 into 0644, the usual mode of a new file.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temp.c_str(), 0666 & ~mask);
        if (std::rename(temp.c_str(), target.c_str()) != 0) {
            std::remove(temp.c_str());
            return 0;
        }
        return 1;
    });
}

int cl_hpdf_kit::NewPage(int instance) {
    return run(instance, "NewPage", [&](cl_hpdf_document& d) {
        d.page();  // the document's first page exists before a second is added
        return d.add_page();
    });
}

int cl_hpdf_kit::PageCount(int instance) {
    return run(instance, "PageCount", [&](cl_hpdf_document& d) { return d.page_count(); });
}

int cl_hpdf_kit::SelectPage(int instance, int page) {
    return run(instance, "SelectPage", [&](cl_hpdf_document& d) { return d.select_page(page) ? 1 : 0; });
}

}  // namespace quillpress
