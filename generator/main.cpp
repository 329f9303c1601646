/*
 * Starts the generator either from command-line options or from a dialogue on standard input. A
 * constant table describes the options, and a constant description joins it to the help text; both
 * go to program_main with two callbacks. In the option form, the parsed values are turned into one
 * Answers object, which the generator takes in place of typed replies. In the dialogue form, the
 * generator gets only the report page name and reads the replies itself. The same description
 * serves for parsing and for looking the values up afterwards, so option names must agree in the
 * table and in answers_from.
 */
#include <string>
#include <string_view>
#include <vector>

#include "run.h"
#include "run/command_line.h"
#include "run/program_main.h"

namespace {

// One option per answer of the dialogue. The generic name and the storage
// folder are taken up to their first blank, which their 70-character fields
// must therefore hold: 69 characters at most, with no blank. The result file
// names of an impedance run and the soil file name are cut at their first
// blank too; the exchange and options files are opened by their whole name.
constexpr ssi::OptionDescription gtmurve_options[] = {
    {.long_name = "exchange", .short_name = 'e', .longest_value = 70, .cut_at_blank = false},
    {.long_name = "name", .short_name = 'n', .longest_value = 69, .may_be_empty = false},
    {.long_name = "dir", .short_name = 'd', .longest_value = 69, .may_be_empty = false},
    {.long_name = "options", .short_name = 'o', .longest_value = 70, .cut_at_blank = false},
    {.long_name = "soil", .short_name = 's', .longest_value = 70},
    {.long_name = "impedance",
     .short_name = 'i',
     .value_count = 2,
     .required = false,
     .longest_value = 80},
    ssi::report_page_option,
};

// The help repeats by hand what the table above enforces: the limits of 69, 70 and 80 characters,
// the short letters and the options that refuse a blank. A change to one needs the same change in
// the other. The text is one string made of adjacent literals, so each output line must carry its
// own \n.
constexpr ssi::ProgramDescription gtmurve{
    .name = "gtmurve",
    .help = "gtmurve : generation du jeu de donnees VELK a partir du fichier d'echange MURVE\n"
            "\n"
            "Lit le fichier d'echange ecrit par MURVE (maillage d'interface, groupes,\n"
            "sous-domaines, modes statiques et dynamiques, modele reduit, chargements\n"
            "generalises, chargements et leurs fonctions), le fichier options de VELK et\n"
            "le fichier de donnees du sol, et ecrit tout ce dont VELK a besoin.\n"
            "\n"
            "Usage : gtmurve < reponses   (aucun argument ; les reponses sont lues sur\n"
            "l'entree standard, une par ligne)\n"
            "   ou : gtmurve --exchange FICHIER --name g --dir d --options FICHIER\n"
            "                --soil FICHIER [--impedance IMPEDANCES FORCES]\n"
            "                [--report PAGE]\n"
            "        (les options donnent les reponses ; aucune question n'est posee)\n"
            "   ou : gtmurve --report PAGE < reponses   (le dialogue, et la page en plus)\n"
            "\n"
            "Options :\n"
            "  -e, --exchange FICHIER  fichier d'echange MURVE (reponse 1)\n"
            "  -n, --name g            nom generique des fichiers VELK (reponse 2)\n"
            "  -d, --dir d             base de stockage (reponse 3)\n"
            "  -o, --options FICHIER   fichier options de VELK (reponse 4)\n"
            "  -i, --impedance IMPEDANCES FORCES\n"
            "                          calcul des impedances (reponse 5 : oui) et ses deux\n"
            "                          fichiers resultats ; sans cette option : non\n"
            "  -s, --soil FICHIER      fichier de donnees du sol (reponse 6)\n"
            "  -r, --report PAGE       ecrit aussi PAGE, une page HTML autonome : donnees\n"
            "                          lues, fichiers ecrits, spectres des signaux\n"
            "  -q, --quiet             n'ecrit ni les traces ni la note sur les exceptions\n"
            "                          flottantes (les questions seulement sur un terminal)\n"
            "  -h, --help              affiche cette aide\n"
            "  -V, --version           affiche la version\n"
            "  Forme --option=valeur acceptee. Chaque valeur est prise entiere : une\n"
            "  valeur trop longue pour son champ (69 caracteres pour g et d, 80 pour les\n"
            "  fichiers resultats, 70 pour les autres), un blanc dans g, d, le fichier de\n"
            "  sol ou les fichiers resultats, ou un blanc final, est refuse.\n"
            "\n"
            "Questions, dans l'ordre :\n"
            "  1. fichier entree murve                  (fichier d'echange)\n"
            "  2. nom generique des fichiers VELK       (g)\n"
            "  3. base de stockage                      (repertoire d)\n"
            "  4. nom du fichier options de VELK\n"
            "  5. est-ce un calcul des impedances ? (o/n)\n"
            "     si oui : deux lignes de plus, sans question : fichier resultat des\n"
            "     impedances, fichier resultat des forces\n"
            "  6. nom du fichier de donnees du sol      (fichier SOLG5)\n"
            "\n"
            "Fichiers ecrits :\n"
            "  d/g.in          fichier de commandes VELK (sauf option REPM)\n"
            "  d/g.mvol        maillage d'interface\n"
            "  d/g.chp         champs des modes\n"
            "  d/g.ext         modele reduit (masse, raideur, amortissement)\n"
            "  d/g.NN.cext     chargements generalises, un fichier par chargement\n"
            "  d/g.NN.sign     spectres des signaux de chargement\n"
            "  <sol>_inc       copie du fichier de sol pour les ondes inclinees\n"
            "  g.freq          plage de frequences\n"
            "  g.hovr          fichier de passage pour ptmurve\n"
            "  fort.7          rapport de la transformee de Fourier\n"
            "  PAGE            page du calcul (avec --report seulement)\n"
            "\n"
            "Codes de retour :\n"
            "  0    fin normale\n"
            "  1    donnee refusee ou arret fatal (le message dit pourquoi)\n"
            "  2    fichier illisible, trop court ou compresse\n"
            "  129  arrete par le signal SIGHUP\n"
            "  130  arrete par le signal SIGINT (Ctrl-C)\n"
            "  143  arrete par le signal SIGTERM\n"
            "  131, 138, 140, 142, 154, 155  arrete par SIGQUIT, SIGUSR1, SIGUSR2,\n"
            "       SIGALRM, SIGVTALRM ou SIGPROF\n"
            "  (apres un signal, les fichiers d'avant restent tels quels)\n",
    .options = gtmurve_options,
};

// Fills the answers the dialogue would otherwise collect. It checks nothing itself: the five
// options read through value must each hold at least one value, and impedance must hold either
// none or two. Those conditions have to be met by the parsed command line before this is called.
ssi::generator::Answers answers_from(const ssi::CommandLine &command_line) {
  const auto value = [&](std::string_view option) -> std::string_view {
    // front() on an empty vector is undefined, so an option made optional in the table can no
    // longer be read through this lambda. The view also relies on values_of handing out strings
    // that command_line keeps.
    return command_line.values_of(option, gtmurve).front();
  };
  ssi::generator::Answers answers;
  answers.exchange_file = value("exchange");
  answers.generic_name = value("name");
  answers.storage_dir = value("dir");
  answers.options_file = value("options");
  // Read directly rather than through value, because this option may be absent, which shows as an
  // empty vector, and because it carries two values.
  const std::vector<std::string> &impedance = command_line.values_of("impedance", gtmurve);
  // Giving the option is itself the "oui" to question 5; leaving it out means "non".
  answers.impedance_mode = !impedance.empty();
  // Without the option, both result file names keep whatever a new Answers starts with.
  if (answers.impedance_mode) {
    // The order follows the help, IMPEDANCES then FORCES. The indexes are not checked here and
    // rest on value_count = 2 in the table; with a smaller count, the second one would read past
    // the end.
    answers.impedance_result_file = impedance[0];
    answers.force_result_file = impedance[1];
  }
  answers.soil_file = value("soil");
  return answers;
}

} // namespace

int main(int argc, char **argv) {
  // The value program_main returns becomes the exit status of the process, whose codes are listed
  // in the help. The designated initializers must stay in the order in which the members are
  // declared, and neither lambda captures anything.
  return ssi::program_main(
      argc, argv,
      {.description = gtmurve,
       .normal_end = ssi::NormalEnd::stop,
       .run_with_answers =
           [](const ssi::CommandLine &command_line, std::string_view page_file) {
             // The answers are built only when this callback runs, so a dialogue run never looks
             // up the option values. The temporary Answers lives until run_gtmurve_with_answers
             // returns.
             ssi::generator::run_gtmurve_with_answers(answers_from(command_line), page_file);
           },
       .run_dialogue =
           [](std::string_view page_file) { ssi::generator::run_gtmurve_with_page(page_file); }});
}
