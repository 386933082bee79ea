# The extension's attribute scripts, minimal: the listing of the model's attributes that the
# attribute windows show ("show_attributes_for_model" leaves it in the string global
# "tplan_model_attributes"). Each records its calls.
module ExtensionScripts
  class << self
    # One line per attribute of the model and of its component instances and definitions:
    # "<owner>: <dictionary>.<key> = <value>".
    def tplan_model_attributes(model)
      return "No model is open.\n" if model.nil?

      lines = []
      list = lambda do |owner, holder|
        holder.attribute_dictionaries.each do |dictionary|
          dictionary.each { |key, value| lines << "#{owner}: #{dictionary.name}.#{key} = #{value}" }
        end
      end
      list.call("Model #{model.title}", model)
      model.entities.grep(Sketchup::ComponentInstance).each do |instance|
        list.call("Instance #{instance.definition.name}", instance)
        list.call("Definition #{instance.definition.name}", instance.definition)
      end
      lines.empty? ? "The model has no attributes.\n" : lines.join("\n") + "\n"
    end
  end
end

def show_attributes_for_model
  ExtensionScripts.record(:show_attributes_for_model)
  text = ExtensionScripts.tplan_model_attributes(Sketchup.active_model)
  ExtensionScripts.library.dll_call_set_global_String('tplan_model_attributes', text)
  true
end
