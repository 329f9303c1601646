#include "command_line.h"
#include "located_error.h"
#include "run.h"
#include "stop.h"

namespace {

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
            "\n"
            "Codes de retour : 0 fin normale ; 1 donnee refusee ou arret fatal (le message\n"
            "dit pourquoi) ; 2 fichier illisible ou trop court.\n",
};

} // namespace

int main(int argc, char **argv) {
  if (const auto status = ssi::answer_command_line(argc, argv, gtmurve)) {
    return *status;
  }
  ssi::set_program_name(gtmurve.name);
  return ssi::run_program(ssi::generator::run_gtmurve);
}
