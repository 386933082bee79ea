# A simulated SketchUp host: only what the library calls, behaving as SketchUp documents it.
# Loaded before the library, as SketchUp's own Ruby API is.

module Sketchup
  VERSION_TEXT = '20.0.363'

  def self.version
    VERSION_TEXT
  end

  def self.version_number
    VERSION_TEXT.split('.').first.to_i * 100_000_000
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
require_relative 'component_scripts'
