module Sketchup
  class Model
    include AttributeHolder
    attr_accessor :path, :title, :rendering_options
    attr_reader :definitions, :materials, :entities, :pages, :active_view, :operations, :operation_log

    def initialize(path = '')
      @path = path
      @title = path.empty? ? '' : File.basename(path, '.skp')
      @definitions = DefinitionList.new
      @materials = Materials.new
      @entities = Entities.new
      @pages = Pages.new
      @active_view = View.new(self)
      @rendering_options = RenderingOptions.new
      @operations = []
      @operation_log = []
    end

    alias active_entities entities

    # An operation is one undo step: aborting it takes back what it changed. Here that is the model's
    # own attribute dictionaries, which is what the library changes inside operations.
    def start_operation(name, *_flags)
      @operations << name
      @operation_log << [:start, name]
      @attributes_at_start = Marshal.load(Marshal.dump(attribute_dictionaries))
      true
    end

    def commit_operation
      @operation_log << [:commit]
      @attributes_at_start = nil
      true
    end

    def abort_operation
      @operation_log << [:abort]
      @attribute_dictionaries = @attributes_at_start if @attributes_at_start
      @attributes_at_start = nil
      true
    end

    def valid?
      true
    end
  end

  @active_model = Model.new

  def self.active_model
    @active_model
  end

  def self.active_model=(model)
    @active_model = model
  end
end
