// The Ruby side's packing and unpacking of whole folders.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/files/zip_archive.h"

namespace zln {

// The source comes first in argv and the destination second: here the zip file, then the folder to
// fill.
VALUE dll_call_create_folder_from_zip_file(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_create_folder_from_zip_file", {
        std::string zip = value_to_CString(argv[0]);
        std::string folder = value_to_CString(argv[1]);
        return bool_to_value(create_folder_from_zip_file(zip, folder));
    });
}

// The order is again source, then destination, so the folder comes first and the two paths are
// swapped compared with unpacking. Ruby learns of a failed packing from the returned false.
VALUE dll_call_create_zip_file_from_folder(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_create_zip_file_from_folder", {
        std::string folder = value_to_CString(argv[0]);
        std::string zip = value_to_CString(argv[1]);
        return bool_to_value(create_zip_file_from_folder(folder, zip));
    });
}

}  // namespace zln
