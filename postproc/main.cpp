#include "command_line.h"
#include "located_error.h"
#include "ptmurve_run.h"
#include "stop.h"

namespace {

constexpr ssi::ProgramDescription ptmurve{
    .name = "ptmurve",
    .help = "ptmurve : post-traitement des resultats VELK pour MURVE\n"
            "\n"
            "Lit le fichier de passage g.hovr ecrit par gtmurve et les fichiers resultats\n"
            "que VELK a ecrits a sa demande (reponses modales et aux points de controle,\n"
            "forces induites), additionne les contributions de chaque section de chaque\n"
            "chargement et ecrit, par chargement, les fichiers que MURVE relit.\n"
            "\n"
            "Usage : ptmurve < reponses   (aucun argument ; les reponses sont lues sur\n"
            "l'entree standard, une par ligne)\n"
            "\n"
            "Questions, dans l'ordre :\n"
            "  1. fichier de sortie murve               (nom de base OUT)\n"
            "  2. nom generique des fichiers VELK       (g, le meme que pour gtmurve)\n"
            "\n"
            "Fichiers lus :\n"
            "  g.hovr, g.NN.mvfd.*, g.NN.csol.*, g.NN.frc*\n"
            "Fichiers ecrits :\n"
            "  OUT.NN.h        reponses d'un chargement en frequence\n"
            "  OUT.NN.t        reponses d'un chargement en temps\n"
            "  OUT.NN.f        forces induites\n"
            "\n"
            "Codes de retour : 0 fin normale ; 1 donnee refusee ou arret (le message dit\n"
            "pourquoi) ; 2 fichier illisible, absent ou trop court.\n",
};

} // namespace

int main(int argc, char **argv) {
  if (const auto status = ssi::answer_command_line(argc, argv, ptmurve)) {
    return *status;
  }
  ssi::set_program_name(ptmurve.name);
  // The post-processor's normal end is an exit, not a stop: no floating-point note.
  return ssi::run_program(ssi::postproc::run_ptmurve, ssi::NormalEnd::exit);
}
