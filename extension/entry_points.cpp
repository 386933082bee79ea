// The exported entry points: load starts the application object, then defines the Ruby class with
// the library's methods.
#include <ruby.h>

#include "extension/tarn_plan_app.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

VALUE do_init_tarnplan(const char* class_name) {
    start_application_object();
    {
        ZLN_TRACE("ZlReports_dll_def::do_init_tarnplan", 0, 0);
        trace("INIT: do_init_tarnplan: %s", class_name);
    }
    VALUE klass = rb_define_class(class_name, rb_cObject);
    define_ruby_methods(klass);
    return klass;
}

}  // namespace zln

namespace {

// A Ruby error while defining the class goes to Ruby's loader as Ruby's own error; nothing of C++
// may cross into Ruby.
void init_entry(const char* class_name) {
    VALUE ruby_error = Qnil;
    int ruby_state = 0;
    bool failed = false;
    try {
        zln::protect([&] { return zln::do_init_tarnplan(class_name); });
    } catch (const zln::ruby_exception& e) {
        ruby_error = e.exception();
        ruby_state = e.state();
    } catch (...) {
        failed = true;
    }
    if (ruby_state != 0) zln::reraise_ruby_exception(ruby_error, ruby_state);
    if (failed) rb_raise(rb_eLoadError, "%s could not be initialised", class_name);
}

}  // namespace

#define ZLN_EXPORT extern "C" __attribute__((visibility("default")))
ZLN_EXPORT void Init_ZLN_Tarnplan_20_2010() { init_entry("ZLN_Tarnplan"); }
ZLN_EXPORT void Init_ZLN_Tarnplan_20_2010_debug() { init_entry("ZLN_Tarnplan"); }
ZLN_EXPORT void Init_ZLN_Tarnplan_20_2010_x64() { init_entry("ZLN_Tarnplan"); }
ZLN_EXPORT void Init_ZLN_Tarnplan_20_2010_x64_debug() { init_entry("ZLN_Tarnplan"); }
ZLN_EXPORT void Init_Qadro_5D_20_2010() { init_entry("Qadro_5D"); }
ZLN_EXPORT void Init_Qadro_5D_20_2010_debug() { init_entry("Qadro_5D"); }
ZLN_EXPORT void Init_Qadro_5D_20_2010_x64() { init_entry("Qadro_5D"); }
ZLN_EXPORT void Init_Qadro_5D_20_2010_x64_debug() { init_entry("Qadro_5D"); }
