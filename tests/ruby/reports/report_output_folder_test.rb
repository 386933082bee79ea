require_relative '../test_helper'
require_relative '../report_dialog_session'

# The report's output folder and name chosen with the Browse of the output strip or of the PDF Properties
# page, in whatever order, in a dialog opened once or again: the last choice is what the page's Folder and
# File name boxes and the strip's box show, and Create PDF writes the report there. In a child interpreter,
# since the dialog's modal loop runs there.
class ReportOutputFolderTest < Minitest::Test
  # Each row: what it shows, and the user's steps ('page': the PDF Properties page shown; 'strip F' or
  # 'page F': that Browse, choosing F/F.pdf with F capitalised; 'typed F': F typed over the page's Folder
  # box; 'named F': F.pdf, F capitalised, typed over the strip's name box; 'other': another page shown;
  # 'reopen': the dialog closed and opened again). The last opening ends with Create PDF.
  ROWS = [
    ["the strip's Browse after the page was shown", ['page', 'strip browsed']],
    ["the page's Browse after the strip's", ['page', 'strip first', 'page second']],
    ["the strip's Browse kept in the reopened dialog", ['page', 'strip browsed', 'reopen', 'page']],
    ["the strip's Browse in the reopened dialog", ['page', 'strip first', 'reopen', 'page', 'strip second']],
    ["a folder typed on the page after the strip's Browse", ['page', 'strip first', 'typed second']],
    ["a folder typed on the page, then another page shown", ['page', 'strip first', 'typed second', 'other']],
    ["a folder typed on the page, then a name on the strip", ['page', 'strip first', 'typed second', 'named third']]
  ].freeze
  FOLDERS = %w[old browsed first second].freeze

  def self.chosen_name(folder) = "#{folder.capitalize}.pdf"

  # The session: at the end of each opening the boxes' texts are printed (page's Folder, page's File
  # name, strip's name) and the dialog rendered to picture_N.png; after Create, the last step prints the
  # PDFs of each folder.
  def session(root, steps, picture)
    openings = steps.slice_when { |step, _| step == 'reopen' }.map { |part| part - ['reopen'] }
    ruby_openings = openings.each_with_index.map do |part, i|
      actions = part.map do |step|
        where, folder = step.split
        next "-> { page(#{ReportDialogSession::PAGES.index('PDF Properties')}) }" if where == 'page' && !folder
        next "-> { page(#{ReportDialogSession::PAGES.index('Project')}) }" if where == 'other'
        next "-> { type_over('report_output_folder', #{File.join(root, folder).inspect}) }" if where == 'typed'
        next "-> { type_over(output_control(:strip, 'report_file_name'), #{self.class.chosen_name(folder).inspect}) }" if where == 'named'

        "-> { browse.call(:#{where}, #{File.join(root, folder, self.class.chosen_name(folder)).inspect}) }"
      end
      last = i == openings.size - 1
      actions << "-> { p shown.call; ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), " \
                 "#{picture.sub('.png', "_#{i + 1}.png").inspect})#{last ? "; ZlnTestUi.queue_click(sid: 'create_3dpdf')" : ''} }"
      actions << "-> { p #{FOLDERS.inspect}.map { |f| Dir.children(File.join(#{root.inspect}, f)).grep(/\\.pdf\\z/) } }" if last
      "run_in_dialog(dll, [#{actions.join(",\n")}])"
    end
    ReportDialogSession.opening(File.join(root, 'old'), 'old.pdf') + <<~RUBY
      control = method(:output_control)
      browse = lambda do |where, path|
        ZlnTestUi.queue_click(control.call(where, 'browse'))
        ZlnTestUi.queue_answer(:file_picker, 1, path)
      end
      shown = lambda do
        [[:page, 'report_output_folder'], [:page, 'report_file_name'], [:strip, 'report_file_name']]
          .map { |where, sid| ZlnTestUi.window_info(control.call(where, sid))[:text] }
      end
      #{ruby_openings.join("\n")}
    RUBY
  end

  def test_the_last_folder_chosen_with_either_browse_is_shown_by_every_box_and_holds_the_report
    ROWS.each_with_index do |(what, steps), row|
      root = File.join(ZLN_TEST_ROOT, "output_folder_#{row}")
      FOLDERS.each { |f| FileUtils.mkdir_p(File.join(root, f)) }
      picture = ENV.fetch('ZLN_KEEP_OUTPUT_FOLDER_PICTURE', File.join(root, 'dialog.png')).sub('.png', "_#{row}.png")
      stdout, err, status = ZlnTestEnv.run_child(session(root, steps, picture), library: 'zln_tarnplan_test')
      assert status.success?, "#{what}: #{err}"
      *openings, pdfs = stdout.lines.map { |line| eval(line) } # rubocop:disable Security/Eval
      folder = name = nil
      steps.slice_when { |step, _| step == 'reopen' }.zip(openings).each_with_index do |(part, boxes), i|
        part.map(&:split).each do |where, chosen|
          folder = chosen if chosen && where != 'named'
          name = self.class.chosen_name(chosen) if chosen && where != 'typed'
        end
        assert_equal [File.join(root, folder), name, name], boxes, "#{what}: the boxes at the end of opening #{i + 1}"
      end
      assert_equal(FOLDERS.map { |f| f == folder ? [name] : [] }, pdfs, "#{what}: the report is in the folder chosen last and nowhere else")
      assert_equal "\x89PNG".b, File.binread(picture.sub('.png', '_1.png'), 4)
      assert_empty err.lines.grep(/\*\*\* ERROR/), what
    end
  end
end
