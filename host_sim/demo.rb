# The sample run: a sample model in the simulated SketchUp, the extension's scripts walking its
# components into a report, and the library making the report as the Create Report dialog would have it
# made. The PDF and the CSV table land in out/; their paths are printed.
require 'fileutils'

build_dir = ARGV.fetch(0)
root = File.expand_path('..', __dir__)
out = File.join(root, 'out')
FileUtils.mkdir_p(out)

# The run keeps its settings, registry and work files under out/.demo unless told otherwise, so that it
# changes nothing of the user's own; the converter opens nothing. The trace log stays there whatever the
# folder variables say.
scratch = File.join(out, '.demo')
FileUtils.mkdir_p(scratch)
%w[ZLN_APPDATA ZLN_LOCALAPPDATA ZLN_DOCUMENTS ZLN_REGISTRY ZLN_TEMP].each do |name|
  next if ENV[name]

  ENV[name] = File.join(scratch, name.delete_prefix('ZLN_').downcase)
  FileUtils.mkdir_p(ENV[name])
end
ENV['QUILLPRESS_OPENER'] = '' unless ENV.key?('QUILLPRESS_OPENER')

# The library's trace lines go to a log file; the run prints only where the report is. Whatever ends the
# run, the terminal gets the error stream back first, so that Ruby's own message of a failure (printed
# after the exit handlers) is seen there.
log = File.join(scratch, 'trace.txt')
saved_stderr = STDERR.dup
STDERR.reopen(log, 'w')
at_exit { STDERR.reopen(saved_stderr) }

$LOAD_PATH.unshift(__dir__)
require 'sketchup'
require File.join(build_dir, 'lib', 'ZLN_Tarnplan_20_2010')

library = ExtensionScripts.start_edition(ZLN_Tarnplan.new, render_mode: 2)
HostSim.load_model('garden_shed_kit')

name = 'garden_shed_kit_parts'
# A fresh run replaces the previous sample, as a user who confirms the overwrite would have it.
pdf = File.join(out, "#{name}.pdf")
csv = File.join(out, "#{name}.csv")
FileUtils.rm_f([pdf, csv])
{
  'tplan_report_title' => 'Garden Shed Kit - Parts and Prices',
  'tplan_report_heading' => 'Parts list of %model%',
  'tplan_report_intro' => 'This report lists every part of the garden shed kit with its position, material, ' \
                          'size and price, as drawn in the model on %date%.',
  'tplan_report_caption' => 'The shed as assembled',
  'tplan_report_body' => 'Prices include VAT. Delivery and assembly are quoted separately.',
  'tplan_report_trailer' => 'Prepared with Tarnplan',
  'tplan_report_output_folder' => out, 'tplan_report_file_name' => name, 'tplan_page_size' => 'A4',
  'szlreports_author' => 'Ann Weller', 'tplan_project_name' => 'Garden shed kit',
  'scsv_full_path' => File.join(out, "#{name}.csv")
}.each { |key, value| library.dll_call_set_global_String(key, value) }
(0..8).each do |n|
  library.dll_call_set_global_String("tplan_font_#{n}_face", 'Arial')
  library.dll_call_set_global_int("itplan_font_#{n}_height", n.zero? ? 20 : 11)
  library.dll_call_set_global_int("itplan_font_#{n}_weight", n <= 1 ? 700 : 400)
  library.dll_call_set_global_String("s3dpdf_font_face_#{n}", 'Arial')
  library.dll_call_set_global_int("i3dpdf_font_size_#{n}", n.zero? ? 20 : 11)
end
%w[rzlreports_left_margin rzlreports_right_margin rzlreports_top_margin rzlreports_bottom_margin].each do |margin|
  library.dll_call_set_global_double(margin, 0.75)
end
library.dll_call_set_global_double('rtplan_skp_image_ht', 3.0)
library.dll_call_set_global_int('izlreports_page_image_type', 1)
library.dll_call_set_global_bool('bzlreports_include_report', true)
library.dll_call_set_global_bool('btplan_fit_tables_to_width', true)
# The report is to be shown: the library waits for the converter, so the PDF is complete below.
library.dll_call_set_global_bool('btplan_launch_report', true)

# The report's columns are the model's own: the sample carries its attribute definitions (heading,
# alignment, decimals, totals, which are ticked for the report) as a model saved with the extension does.
# The library reads them as the Create Report dialog does when it opens, and the scripts report the
# columns they tick.
library.dll_call_fill_report_fields_array
tplan_create_report
STDERR.reopen(saved_stderr)

# The scripts keep the user's copy of the report table beside the PDF.
table = File.join(ExtensionScripts.temporary_folder, 'ZLN_tplan_report_attrs.csv')
FileUtils.cp(table, csv)
abort "demo: no report was made (#{pdf}); see #{log}" unless File.exist?(pdf)
puts "PDF: #{pdf}"
puts "CSV: #{csv}"
