#include "run/command_options.h"

#include "error/exit_status.h"
#include "run/leap_main.h"
#include "run/unwritten_output.h"
#include "text/terminal_safe.h"

namespace leap {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// The exit status of a command line the options refuse, as POSIX commands
// have it.

bool is_option(std::string_view word, const option_rules& rules) {
  return word.starts_with("--") || word == "-h" || word == "-V" ||
         (!rules.help_word.empty() && word == rules.help_word);
}

command of_kind(command::kind what) {
  command c;
  c.what = what;
  return c;
}

command misuse(std::string complaint) {
  command c = of_kind(command::kind::misuse);
  c.complaint = std::move(complaint);
  return c;
}

command unknown_option(std::string_view word) {
  const std::string w(word);
  return misuse("unknown option " + w + " (leap --help lists the options; leap -- " + w +
                " searches for it)");
}

// An option that the program knows, in a place where it does not belong.
command misplaced_option(std::string_view word) {
  if (word.starts_with("--") && word != "--help" && word != "--version" && word != "--init" &&
      word != "--update" && word != "--list") {
    return unknown_option(word);
  }
  return misuse(
      std::string(word) +
      " must be the first argument (leap -- TEXT searches for a text that begins with -)");
}

// The rest of the words as a text looked for (that of --list, or the one
// after "--"). Where the words are a command tail as it stands (Windows),
// its trailing blanks and tabs are not part of it, as its leading ones are
// not: cmd keeps the blank before a ">" or "|" in the tail.
std::string searched_rest(const command_words& words, const option_rules& rules) {
  std::string text = words.rest();
  if (!rules.words_are_arguments) text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

// The search text from the front on. Where the shell split the words, "--"
// ends the options, and before it an option has no place; the words are
// joined by single blanks, as rest() joins them.
command text_of_rest(command_words& words, const option_rules& rules, command c) {
  if (!rules.words_are_arguments) {
    // The dispatch takes the tail as it stands; a listing's text is searched.
    c.text = c.what == command::kind::list ? searched_rest(words, rules) : words.rest();
    return c;
  }
  bool first = true;
  const auto append = [&](std::string_view piece) {
    if (!first) c.text.push_back(' ');
    c.text += piece;
    first = false;
  };
  for (; !words.empty(); words.pop_front()) {
    const std::string_view word = words.front();
    if (word == kEndOfOptions) {
      words.pop_front();
      c.literal = true;
      if (!words.empty()) append(words.rest());
      break;
    }
    if (is_option(word, rules)) return misplaced_option(word);
    append(word);
  }
  const std::size_t start = c.text.find_first_not_of(" \t");
  c.text.erase(0, start == std::string::npos ? c.text.size() : start);
  return c;
}

// An option that stands alone.
command alone(command_words& words, std::string_view option, command::kind what) {
  if (!words.empty()) return misuse(std::string(option) + " takes no other arguments");
  return of_kind(what);
}

// --update and the directories after it, where the shell split the words:
// "--" among them makes the rest directories whatever they begin with.
command update_command(command_words& words, const option_rules& rules) {
  if (!rules.words_are_arguments) return alone(words, "--update", command::kind::update);
  command update = of_kind(command::kind::update);
  bool options_ended = false;
  for (; !words.empty(); words.pop_front()) {
    const std::string_view word = words.front();
    if (!options_ended && word == kEndOfOptions) {
      options_ended = true;
      continue;
    }
    if (!options_ended && is_option(word, rules)) return misplaced_option(word);
    update.directories.emplace_back(word);
  }
  return update;
}

std::string init_complaint(const option_rules& rules) {
  return "--init takes one of " + std::string(rules.shells);
}

command init_command(command_words& words, const option_rules& rules) {
  const std::string shell(words.front());
  if (words.empty() || !rules.knows_shell(shell)) return misuse(init_complaint(rules));
  words.pop_front();
  if (!words.empty()) return misuse(init_complaint(rules));
  command init = of_kind(command::kind::init);
  init.text = shell;
  return init;
}

command list_command(command_words& words, const option_rules& rules) {
  command list = of_kind(command::kind::list);
  if (!words.empty() && words.front() == "-0") {
    list.nul_separated = true;
    words.pop_front();
  }
  // "--" may end the options here too: the rest is text, whatever it holds.
  if (!words.empty() && words.front() == kEndOfOptions) {
    words.pop_front();
    list.text = searched_rest(words, rules);
    return list;
  }
  return text_of_rest(words, rules, std::move(list));
}

// The option at the front, taken with what it takes.
command parse_option(command_words& words, const option_rules& rules) {
  const std::string option(words.front());
  words.pop_front();
  if (option == "-h" || option == "--help" || option == rules.help_word) {
    return alone(words, option, command::kind::help);
  }
  if (option == "-V" || option == "--version") return alone(words, option, command::kind::version);
  if (option == "--update") return update_command(words, rules);
  if (option == "--init") return init_command(words, rules);
  if (option == "--list") return list_command(words, rules);
  return unknown_option(option);
}

}  // namespace

command parse_command(command_words& words, const option_rules& rules) {
  if (words.empty()) return of_kind(command::kind::run);
  if (words.front() == kEndOfOptions) {
    words.pop_front();
    command c = of_kind(command::kind::run);
    c.literal = true;
    c.text = searched_rest(words, rules);
    return c;
  }
  if (is_option(words.front(), rules)) return parse_option(words, rules);
  return text_of_rest(words, rules, of_kind(command::kind::run));
}

std::optional<int> answer_without_running(const command& c, const answer_texts& texts) {
  switch (c.what) {
    case command::kind::help:
      return answer_status(texts.out, texts.help);
    case command::kind::version:
      return answer_status(texts.out, texts.version);
    case command::kind::init:
      return answer_status(texts.out, texts.glue(c.text));
    case command::kind::misuse:
      texts.complain("leap: " + terminal_safe(c.complaint, texts.chars) + "\n");
      return exit_status::misuse;
    case command::kind::run:
    case command::kind::update:
    case command::kind::list:
      break;
  }
  return std::nullopt;
}

int run_command(platform& p, const command& c) {
  switch (c.what) {
    case command::kind::update:
      return run_update(p, c.directories);
    case command::kind::list:
      return run_list(p, c.text);
    default:
      return c.literal ? run_leap(p, c.text) : run_leap(p);
  }
}

}  // namespace leap
