// Attributes of model entities, read and written through the entity's own get_attribute and set_attribute.
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The length is passed along, so a NUL byte inside the text does not end the String early.
VALUE ruby_text(const std::string& text) { return rb_str_new(text.data(), static_cast<long>(text.size())); }

// True means the caller must stop and return its neutral value. nil has no get_attribute, so going
// on would raise NoMethodError in Ruby; this way the attempt is only traced. The caller's
// default_value is not used in this case.
bool refuse_nil_entity_read(VALUE entity, const std::string& dictionary, const std::string& key) {
    if (!NIL_P(entity)) return false;
    ZLN_TRACE("cl_ruby::get_skp_attribute_value", 4, 0);
    trace("Cannot get attribute from nil VALUE: %s %s", dictionary, key);
    return true;
}

// Counterpart for writes: the value is dropped with a trace and no Ruby error is raised.
bool refuse_nil_entity_write(VALUE entity, const std::string& dictionary, const std::string& key) {
    if (!NIL_P(entity)) return false;
    ZLN_TRACE("cl_ruby::set_skp_attribute_value", 4, 0);
    trace("Cannot set attribute on nil VALUE: %s %s", dictionary, key);
    return true;
}

// entity.get_attribute(dictionary, key, default); a failure of our own code gives nil after the trace
// (the failure text names the entity, or only dictionary and key when reading the model).
VALUE read_attribute(VALUE entity, const std::string& dictionary, const std::string& key, VALUE default_value,
                     bool name_entity) {
    static const ID get_attribute_id = rb_intern("get_attribute");
    try {
        // The name Strings are created inside the lambda, so an error Ruby raises while making
        // them is caught by protect as well.
        return protect([&] {
            return rb_funcall(entity, get_attribute_id, 3, ruby_text(dictionary), ruby_text(key), default_value);
        });
    } catch (const ruby_exception&) {
        // A Ruby error has to travel on to the call frame, which raises it again in Ruby. Without
        // this clause the catch-all below would swallow it and a script's error would look like a
        // nil attribute.
        throw;
    } catch (...) {
        ZLN_TRACE("cl_ruby::get_skp_attribute_value", 1, 0);
        // Naming the entity goes through value_to_CString, which may call the entity's to_s and so
        // run Ruby code again.
        if (name_entity) trace("Cannot get attribute value: %s %s %s", value_to_CString(entity), dictionary, key);
        else trace("Cannot get attribute value: %s %s", dictionary, key);
        // The typed getters convert this nil to empty text, 0 or false, so after such a failure
        // the caller does not get its default.
        return Qnil;
    }
}

// Has no catch, unlike read_attribute: Ruby errors and C++ exceptions alike go on to the caller.
// The result is what set_attribute answers.
VALUE write_attribute(VALUE entity, const std::string& dictionary, const std::string& key, VALUE value) {
    static const ID set_attribute_id = rb_intern("set_attribute");
    return protect([&] { return rb_funcall(entity, set_attribute_id, 3, ruby_text(dictionary), ruby_text(key), value); });
}

}  // namespace

// Two different results stand for "no value": nil for a nil entity, and default_value, handed back
// by Ruby, for an attribute that is not there.
VALUE cl_ruby::get_skp_attribute_value(VALUE entity, const std::string& dictionary, const std::string& key,
                                       VALUE default_value) {
    if (refuse_nil_entity_read(entity, dictionary, key)) return Qnil;
    return read_attribute(entity, dictionary, key, default_value, true);
}

std::string cl_ruby::get_skp_attribute_String(VALUE entity, const std::string& dictionary, const std::string& key,
                                              const std::string& default_value) {
    if (refuse_nil_entity_read(entity, dictionary, key)) return {};
    // The default travels through Ruby and is converted like a stored value. An attribute stored
    // as a number is accepted too: 5 reads as "5".
    return value_to_charp(read_attribute(entity, dictionary, key, ruby_text(default_value), true));
}

double cl_ruby::get_skp_attribute_double(VALUE entity, const std::string& dictionary, const std::string& key,
                                         double default_value) {
    if (refuse_nil_entity_read(entity, dictionary, key)) return 0;
    // An attribute stored as text is read by its leading number, so "2.5" gives 2.5.
    return value_to_double(read_attribute(entity, dictionary, key, DBL2NUM(default_value), true));
}

int cl_ruby::get_skp_attribute_int(VALUE entity, const std::string& dictionary, const std::string& key,
                                   int default_value) {
    if (refuse_nil_entity_read(entity, dictionary, key)) return 0;
    // A stored Float loses its fraction on the way: 2.7 reads as 2.
    return value_to_int(read_attribute(entity, dictionary, key, INT2NUM(default_value), true));
}

bool cl_ruby::get_skp_attribute_bool(VALUE entity, const std::string& dictionary, const std::string& key,
                                     bool default_value) {
    if (refuse_nil_entity_read(entity, dictionary, key)) return false;
    // The stored value need not be true or false: value_to_bool reads the number 0 as false and 1
    // as true.
    return value_to_bool(read_attribute(entity, dictionary, key, default_value ? Qtrue : Qfalse, true));
}

VALUE cl_ruby::set_skp_attribute_value(VALUE entity, const std::string& dictionary, const std::string& key,
                                       VALUE value) {
    if (refuse_nil_entity_write(entity, dictionary, key)) return Qnil;
    return write_attribute(entity, dictionary, key, value);
}

std::string cl_ruby::set_skp_attribute_String(VALUE entity, const std::string& dictionary, const std::string& key,
                                              const std::string& value) {
    if (refuse_nil_entity_write(entity, dictionary, key)) return {};
    // The returned text is made from set_attribute's answer, not copied from value.
    return value_to_charp(write_attribute(entity, dictionary, key, ruby_text(value)));
}

int cl_ruby::set_skp_attribute_int(VALUE entity, const std::string& dictionary, const std::string& key, int value) {
    // The 0 for a nil entity looks the same as a written 0, so the result alone does not tell
    // whether the write took place.
    if (refuse_nil_entity_write(entity, dictionary, key)) return 0;
    return value_to_int(write_attribute(entity, dictionary, key, INT2NUM(value)));
}

std::string cl_ruby::get_model_attribute(const std::string& dictionary, const std::string& key, VALUE default_value) {
    VALUE model = get_active_model();
    if (refuse_nil_entity_read(model, dictionary, key)) return {};
    // default_value is already a Ruby value and may be nil, in which case a missing attribute
    // gives empty text. The false keeps the model itself out of the failure trace.
    return value_to_charp(read_attribute(model, dictionary, key, default_value, false));
}

VALUE delete_attribute_dictionary(VALUE entity, const std::string& name) {
    static const ID dictionaries_id = rb_intern("attribute_dictionaries");
    static const ID delete_id = rb_intern("delete");
    if (NIL_P(entity)) return Qnil;
    VALUE dictionaries = protect([&] { return rb_funcall(entity, dictionaries_id, 0); });
    // An entity without attribute dictionaries answers nil, and then there is nothing to delete.
    if (!NIL_P(dictionaries)) protect([&] { return rb_funcall(dictionaries, delete_id, 1, ruby_text(name)); });
    // The caller gets the collection, not the outcome of the delete; nil means that the entity was
    // nil or had no dictionaries.
    return dictionaries;
}

}  // namespace zln
