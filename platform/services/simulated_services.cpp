/*
 * Turns the words of a script command into a call on one of the four simulated services. A single
 * table holds each service and event pair, whether free text may follow, and the function that
 * acts. The command method checks the service, then the event, then the extra words, and only then
 * runs the entry, so a malformed command is turned down before it reaches a service. The same
 * table supplies the lists of valid words in the error messages, so a new entry shows up there by
 * itself.
 */
#include "platform/services/simulated_services.h"

#include <algorithm>
#include <iterator>

namespace bg {

namespace {

using Words = std::vector<std::string>;

constexpr const char* kDefaultFailure = "no fill";
constexpr const char* kDefaultNotification = "notification";
constexpr const char* kDefaultRegistrationFailure = "registration refused";

// Rebuilds free text that was split into words: "no", "fill", "today" becomes "no fill today". The
// fallback is used only when there are no words at all.
std::string join(Words::const_iterator from, Words::const_iterator to, const char* fallback) {
  if (from == to) return fallback;
  std::string out;
  for (auto it = from; it != to; ++it) out += (out.empty() ? "" : " ") + *it;
  return out;
}

// One command: its service and event words, whether free text may follow, and what it does. `run` gets the
// words after the event and returns false with `why` set when the service cannot act on it now.
struct Command {
  const char* service;
  const char* event;
  bool takesText;
  // A plain function pointer, so the lambdas in the table must not capture anything; what they
  // need arrives through the arguments.
  bool (*run)(SimulatedServices& s, const Words& args, std::string* why);
};

// Its result is always false, so an entry can write `action || failure(why, ...)`: the text is set
// only when the action was refused, and the whole expression gives the outcome.
bool failure(std::string* why, const char* text) {
  *why = text;
  return false;
}

// Each service and event pair must appear once, since the lookup stops at the first match. The
// order here is also the order in which error messages list the words.
const Command kCommands[] = {
    {"admob", "fail", true,
     [](SimulatedServices& s, const Words& a, std::string* why) {
       // The first word picks the advert and the rest is the reason: "banner no network" gives "no
       // network", and "banner" alone gives "no fill". The emptiness test comes first because
       // begin() + 1 is not valid on an empty list.
       std::string reason = a.empty() ? "" : join(a.begin() + 1, a.end(), kDefaultFailure);
       if (!a.empty() && a[0] == "banner") s.simulatedAdMob().failBanner(reason);
       else if (!a.empty() && a[0] == "interstitial") s.simulatedAdMob().failInterstitial(reason);
       else return failure(why, "needs 'banner' or 'interstitial'");
       return true;
     }},
    {"admob", "close", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdMob().closeInterstitial() || failure(why, "no interstitial is on screen");
     }},
    {"admob", "tap", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdMob().tapAdvert() || failure(why, "no advert is shown");
     }},
    {"adcolony", "filled", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdColony().fill() || failure(why, "no video request is waiting");
     }},
    {"adcolony", "notfilled", false,
     [](SimulatedServices& s, const Words&, std::string*) {
       // There is no refusal to report here, so the command succeeds whether or not a request is
       // waiting.
       s.simulatedAdColony().notFill();
       return true;
     }},
    {"adcolony", "closed", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdColony().close() || failure(why, "no video is playing");
     }},
    {"adcolony", "tapped", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdColony().tap() || failure(why, "no video is playing");
     }},
    {"adcolony", "purchase", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdColony().purchase() || failure(why, "no video is playing");
     }},
    {"adcolony", "expiring", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedAdColony().expire() || failure(why, "no video is loaded");
     }},
    {"push", "received", true,
     [](SimulatedServices& s, const Words& a, std::string* why) {
       // The command has room for one text, so it serves as both the title and the message.
       std::string text = join(a.begin(), a.end(), kDefaultNotification);
       return s.simulatedOneSignal().notify(PushKind::Received, text, text) || failure(why, "push is not set up");
     }},
    {"push", "opened", true,
     [](SimulatedServices& s, const Words& a, std::string* why) {
       std::string text = join(a.begin(), a.end(), kDefaultNotification);
       return s.simulatedOneSignal().notify(PushKind::Opened, text, text) || failure(why, "push is not set up");
     }},
    {"push", "dismiss", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedOneSignal().dismissAlert() || failure(why, "no alert is showing");
     }},
    {"push", "regfail", true,
     [](SimulatedServices& s, const Words& a, std::string* why) {
       return s.simulatedOneSignal().failRegistration(join(a.begin(), a.end(), kDefaultRegistrationFailure)) ||
              failure(why, "push is not set up");
     }},
    {"rate", "show", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       // bringUp is false for two different reasons, hence the double wording. After "rate
       // offline" this command still succeeds, although the prompt is reported as not displayed.
       return s.simulatedRatePrompt().bringUp() || failure(why, "the prompt is not set up or already showing");
     }},
    {"rate", "now", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedRatePrompt().choose(SimulatedRatePrompt::Choice::Rate) ||
              failure(why, "the prompt is not showing");
     }},
    {"rate", "later", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedRatePrompt().choose(SimulatedRatePrompt::Choice::Later) ||
              failure(why, "the prompt is not showing");
     }},
    {"rate", "never", false,
     [](SimulatedServices& s, const Words&, std::string* why) {
       return s.simulatedRatePrompt().choose(SimulatedRatePrompt::Choice::Never) ||
              failure(why, "the prompt is not showing");
     }},
    {"rate", "offline", false,
     [](SimulatedServices& s, const Words&, std::string*) {
       // Only sets a flag, so it works even before the prompt has been created.
       s.simulatedRatePrompt().goOffline();
       return true;
     }},
};

// "a, b, c" of the services, or of the events of `service` when it is given.
std::string known(const std::string* service) {
  std::vector<std::string> words;
  for (const auto& c : kCommands) {
    if (service && *service != c.service) continue;
    std::string word = service ? c.event : c.service;
    // A service has one row per event, so repeats are dropped while table order is kept. Without a
    // service the result is "admob, adcolony, push, rate"; for "rate" it is "show, now, later,
    // never, offline".
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

}  // namespace

// All four run on the same scheduler, so their events share one clock; only the two advert
// services are given the screen.
SimulatedServices::SimulatedServices(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings)
    : admob_(scheduler, screen, settings),
      adcolony_(scheduler, screen, settings),
      oneSignal_(scheduler, settings),
      ratePrompt_(scheduler, settings) {}

bool SimulatedServices::command(const Words& words, std::string* error) {
  std::string scratch;
  // Lets everything below write the message without testing for null. On success the caller's
  // string is left as it was.
  if (!error) error = &scratch;
  if (words.empty()) {
    *error = "service: name a service (" + known(nullptr) + ")";
    return false;
  }
  const std::string& service = words[0];
  bool serviceKnown = false;
  // A separate pass over the table, so that an unknown service and an unknown event of a known
  // service get different messages.
  for (const auto& c : kCommands) serviceKnown = serviceKnown || service == c.service;
  if (!serviceKnown) {
    *error = "service: unknown service '" + service + "' (" + known(nullptr) + ")";
    return false;
  }
  if (words.size() < 2) {
    *error = "service " + service + ": name an event (" + known(&service) + ")";
    return false;
  }
  const std::string& event = words[1];
  for (const auto& c : kCommands) {
    if (service != c.service || event != c.event) continue;
    std::string where = "service " + service + " " + event + ": ";
    // Checked before running, so a command with stray words has no effect: "rate later please"
    // fails with "service rate later: takes no arguments, got 'please'".
    if (!c.takesText && words.size() > 2) {
      *error = where + "takes no arguments, got '" + words[2] + "'";
      return false;
    }
    std::string why;
    // The size check above guarantees two words to skip; "admob fail banner" passes on just
    // "banner". The entry's reason is then prefixed with the command it belongs to.
    if (!c.run(*this, Words(std::next(words.begin(), 2), words.end()), &why)) {
      *error = where + why;
      return false;
    }
    return true;
  }
  *error = "service " + service + ": unknown event '" + event + "' (" + known(&service) + ")";
  return false;
}

}  // namespace bg
