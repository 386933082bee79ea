# Minimal versions of the extension's own Ruby scripts: the library's caller, not the system. Each
# records its calls so tests can see what the library asked of them.

module ExtensionScripts
  @calls = []

  class << self
    attr_reader :calls

    def record(name, *args)
      @calls << [name, *args]
    end

    def clear
      @calls.clear
    end
  end
end

# Runs a Ruby command text that the library built; the library's own quoting makes every value in
# it a literal.
def rb_eval(command)
  ExtensionScripts.record(:rb_eval, command)
  eval(command, TOPLEVEL_BINDING)
end
