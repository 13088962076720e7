#!/usr/bin/env python3
"""The layer check passes a tree that keeps the direction and names every include against it."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_includes_that_go_down_pass(self):
        code, out = run_check({
            "core/text.h": "",
            "model/content/exam.h": '#include "core/text.h"\n',
            "omr/reader.cpp": '#include "model/content/exam.h"\n#include "sheet/layout.h"\n',
            "sheet/layout.h": '#include "model/content/exam.h"\n',
            "library/services/exams.h": '#include "kit/ui/toast.h"\n',
            "library/ui/page.cpp": '#include "library/services/exams.h"\n#include "reports/writer.h"\n',
            "reports/writer.h": '#include "correction/engine.h"\n',
            "shell/ui/home.cpp": '#include "library/ui/page.h"\n#include <QWidget>\n',
            "grades/ui/panel.h": '#include "kit/ui/toast.h"\n#include "grades/state.h"\n',
            "review/ui/key_editor.cpp": '#include "grades/ui/panel.h"\n',
            "designer/ui/canvas.cpp": '#include "grades/ui/panel.h"\n',
        })
        self.assertEqual((code, out), (0, ""))

    def test_each_include_against_the_layers_is_named(self):
        cases = [
            ("model/record.h", '#include "omr/reader.h"\n', "omr/ is above model/"),
            ("store/box.cpp", '\n  #  include "shell/app.h"\n', "store/box.cpp:2:"),
            ("kit/ui/toast.cpp", '#include "library/ui/page.h"\n', "library/ is above kit/"),
            ("kit/ui/toast.cpp", '#include "grades/ui/panel.h"\n', "grades/ is above kit/"),
            ("grades/ui/panel.cpp", '#include "designer/ui/look.h"\n', "designer/ is above grades/"),
            ("sheet/services/paint.h", '#include "correction/engine.h"\n', "correction/ is above sheet/"),
            ("library/ui/page.cpp", '#include "designer/ui/canvas.h"\n', "the ui/ folder of another feature"),
            ("omr/reader.cpp", '#include "omr/services/scan.h"\n', "plain code may not use services code"),
            ("kit/services/theme.cpp", '#include "kit/ui/toast.h"\n', "services code may not use ui code"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                code, out = run_check({path: text})
                self.assertEqual(code, 1)
                self.assertIn(path, out)
                self.assertIn(expected, out)

    def test_features_that_use_each_other_in_a_circle_fail(self):
        code, out = run_check({
            "library/exams.h": '#include "reports/writer.h"\n',
            "reports/writer.h": '#include "designer/state.h"\n',
            "designer/state.h": '#include "library/exams.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn("circle", out)

    def test_outside_and_own_headers_are_not_checked(self):
        code, out = run_check({
            "core/text.cpp": '#include "core/text.h"\n#include "support/helper.h"\n#include <opencv2/core.hpp>\n',
        })
        self.assertEqual((code, out), (0, ""))

    def test_a_header_declares_its_names_in_its_folders_namespace(self):
        fine = {
            "core/text.h": "namespace veskar {\nstd::string trim();\n}\nnamespace veskar::platform {\nvoid f();\n}\n",
            "kit/ui/toast.h": "namespace veskar::kit {\nclass AppToast {};\n} // namespace veskar::kit\n",
            "kit/ui/print_export/ports.h": "namespace veskar::kit {\nstruct Ports {};\n}\n",
            "model/scan/result.h": "namespace veskar::model::json_fields {\nconstexpr int k = 1;\n}\n",
            # forward declarations of another folder's names keep that folder's namespace
            "library/ui/page.h": "namespace veskar::kit {\nclass AppToast;\nstruct Ports;\n}\n"
                                 "namespace veskar::library {\nclass Page {};\n}\n",
            # sources are not checked; nor is anything outside veskar
            "shell/ui/home.cpp": "namespace veskar::kit {\nvoid helper() {}\n}\n",
            "store/box/frame.h": "namespace {\nint x;\n}\nnamespace other {\nint y;\n}\n",
        }
        self.assertEqual(run_check(fine), (0, ""))
        cases = [
            ("kit/ui/toast.h", "namespace veskar::shell {\nclass AppToast {};\n}\n", "namespace veskar::shell"),
            ("model/content/exam.h", "// a record\n\nnamespace veskar::store {\nstruct Exam {};\n}\n",
             "model/content/exam.h:3:"),
            ("store/exam_dir/names.h", "namespace veskar::library::exam_folder_names {\nint n();\n}\n",
             "declares its names in veskar::store"),
            ("core/services/timer.h", "namespace veskar::shell {\nclass Timer {};\n}\n", "in veskar\n"),
            ("library/ui/page.h", "namespace veskar::kit {\nclass AppToast;\nclass Page {};\n}\n",
             "namespace veskar::kit"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                code, out = run_check({path: text})
                self.assertEqual(code, 1)
                self.assertIn(path, out)
                self.assertIn(expected, out)

    def test_json_is_parsed_only_by_the_bounded_reader(self):
        reader = {
            "core/json_reader.cpp": "return Json::parse(text.begin(), text.end(), bounded);\n",
            "settings/backup.cpp": "manifest = readJson(text); // no Json::parse( here\n",
            "store/dates.cpp": "const auto when = DateTime::parse(text);\n",
        }
        self.assertEqual(run_check(reader), (0, ""))
        cases = [
            ("settings/backup.cpp", "  manifest = Json::parse(text);\n"),
            ("library/exams.cpp", "auto j = nlohmann::json::parse(in, nullptr, false);\n"),
            ("students/data.cpp", "x = nlohmann::ordered_json :: parse (bytes);\n"),
            ("store/swap.h", "inline auto f(std::string s) { return ordered_json::parse(s); }\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                code, out = run_check({**reader, path: text})
                self.assertEqual(code, 1)
                self.assertIn(f"{path}:1: parses JSON directly", out)
                self.assertNotIn("json_reader.cpp", out)

    def test_long_work_never_takes_qts_shared_pool(self):
        own = {
            "core/services/worker_pool.h": "return QtConcurrent::run(&workerPool(), f);\n",
            "kit/ui/print.cpp": "watcher->setFuture(runOnWorkers([] { return 1; }));"
                                " // not QtConcurrent::run( here\n",
            "committees/services/png.cpp": "running.push_back(runOnPool(painters, paint));\n",
        }
        self.assertEqual(run_check(own), (0, ""))
        cases = [
            ("kit/ui/print.cpp", "  watcher->setFuture(QtConcurrent::run([] { return 1; }));\n"),
            ("omr/services/pdf.cpp", "return QtConcurrent :: run(&pool, work);\n"),
            ("reports/services/export.cpp", "auto f = QtConcurrent::mapped(items, draw);\n"),
            ("settings/services/worker_call.h", "QThreadPool::globalInstance()->start(work);\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path, text=text):
                code, out = run_check({**own, path: text})
                self.assertEqual(code, 1)
                self.assertIn(f"{path}:1: runs work on Qt's shared pool", out)
                self.assertEqual(out.count(": runs work on"), 1, out)  # the pool's own header passes

    def test_text_is_trimmed_only_by_the_one_rule(self):
        own = {
            "core/blanks.cpp": "bool isBlank(char32_t c) { return c == 0x20 || c == 0x3000; }\n",
            "core/services/blank_text.cpp": "while (begin < end && isBlank(text[begin].unicode())) ++begin;\n",
            "committees/rules.cpp": "const std::string q = lowerCase(model::fields::trimmed(query));\n",
            "kit/ui/field.cpp": "if (isBlankText(edit->text())) return; // not edit->text().trimmed() here\n",
            "store/names.cpp": "const auto firstNonDot = s.find_first_not_of(U'.');\n",
            "model/essay.cpp": "c.isBlankSpace = true;\n",
        }
        self.assertEqual(run_check(own), (0, ""))
        cases = [
            ("settings/ui/reset.cpp", "return typed.trimmed() == QStringLiteral(\"x\");\n"),
            ("students/services/xlsx.cpp", "const auto i = QStringView(value).trimmed().toULongLong(&ok);\n"),
            ("sheet/plan.cpp", "while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))\n"),
            ("model/paper.cpp", "return c == ' ' || isspace(c);\n"),
            ("kit/ui/label.cpp", "if (text.at(0).isSpace()) return;\n"),
            ("designer/ui/dialog.cpp", "if (!path || path->trimmed().isEmpty()) return;\n"),
            ("kit/ui/chips.cpp", "while (it != text.cend() && it->isSpace()) ++it;\n"),
            ("review/ui/entry.cpp", "if (folder.find_first_not_of(\" \\t\\r\\n\") != std::string::npos)\n"),
            ("correction/roster.cpp", "return text.substr(first, text.find_last_not_of(kSpace) - first + 1);\n"),
            ("students/rules.cpp", "if (s.compare(i, 3, \"\\xE3\\x80\\x80\") == 0) {\n"),
            ("store/folder.cpp", "return c == 0x20 || c == 0x3000;\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path, text=text):
                code, out = run_check({**own, path: text})
                self.assertEqual(code, 1)
                self.assertIn(f"{path}:1: trims text by hand", out)
                self.assertEqual(out.count(": trims text by hand"), 1, out)  # the rule's own files pass


if __name__ == "__main__":
    unittest.main()
