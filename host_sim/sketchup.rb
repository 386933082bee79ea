# A simulated SketchUp host: only what the library calls, behaving as SketchUp documents it.
# Loaded before the library, as SketchUp's own Ruby API is.

module Sketchup
  VERSION_TEXT = '20.0.363'
  @version_text = VERSION_TEXT

  class << self
    # Tests play other SketchUp versions.
    attr_writer :version_text

    def version
      @version_text
    end

    def version_number
      @version_text.split('.').first.to_i * 100_000_000
    end
  end
end

require_relative 'geom'
require_relative 'sketchup/attributes'
require_relative 'sketchup/entities'
require_relative 'sketchup/view'
require_relative 'sketchup/model'
require_relative 'model_loader'
require_relative 'extension_scripts'
require_relative 'report_scripts'
require_relative 'attribute_scripts'
require_relative 'material_scripts'
require_relative 'sign_scripts'
require_relative 'component_scripts'
