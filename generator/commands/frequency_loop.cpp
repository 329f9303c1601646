// The frequency loop of the execution menu. Its opening and closing lines
// and the interaction solution are written only when the run has more than
// one sub-domain; the impedances and the field synthesis concern the
// sub-domains beyond the structure's.
#include "command_blocks.h"

namespace ssi::generator {

void write_frequency_loop_opening(int unit, const Model &model, const SubdomainLoading &loading) {
  static const Layout frequency_loop_with_green{
      "( '* Boucle sur les frequences ',/, '* --------------------------',/, "
      "'DOFR TOUTES SAVE MVFD TOT UI TUI IMPD FORCE SOLG5',/, '*',/, '*')"_layout};
  static const Layout frequency_loop{
      "( '* Boucle sur les frequences ',/, '* --------------------------',/, "
      "'DOFR TOUTES SAVE MVFD TOT UI TUI IMPD FORCE',/, '*',/, '*')"_layout};
  // This test has to match the one in write_frequency_loop_end, otherwise the file would hold a
  // DOFR without its ENDF or the reverse.
  if (model.subdomain_count <= 1) {
    return;
  }
  // Green's functions computed before the loop are saved across it.
  write(unit, loading.green_functions_computed ? frequency_loop_with_green : frequency_loop);
}

// Writes one heading per sub-domain after the structure's, then the lines its class calls for.
// With one structure sub-domain out of three, j takes the values 2 and 3; when there is none
// beyond the structure's, nothing is written.
void write_impedances(int unit, const Model &model, const CommandTexts &texts,
                      const SubdomainLoading &loading) {
  static const Layout impedance_with_fields{
      "( '* Calcul des impedances et des force induites',/, '*',/, "
      "'EXEC UGTG UD0 CHAMP IMPEDANCE FORCE ',a21,/, '*')"_layout};
  static const Layout impedance{"( '* Calcul des impedances et des force induites',/, '*',/, "
                                "'EXEC UGTG IMPEDANCE FORCE ',a21,/, '*')"_layout};
  for (Int j = model.structure_subdomain + 1; j <= model.subdomain_count; ++j) {
    write_domain_heading(unit, j);
    const SubdomainClass kind = subdomain_class(model.subdomains[j]);
    if (kind == SubdomainClass::stratified) {
      write_green_line(unit, model, texts);
      // The same flag selects the SOLG5 form of the loop opening, so the functions are either
      // saved across the loop or computed here at each stratified sub-domain, not both.
      if (!loading.green_functions_computed) {
        write_green_computation(unit);
      }
    }
    // A sub-domain of the structure class keeps its heading but gets no EXEC line.
    if (kind == SubdomainClass::structure) {
      continue;
    }
    // The CHAMP form goes to the same two classes that write_field_synthesis visits, under the
    // same field_synthesis flag. Keep both tests in step when adding a class; other classes get
    // the plain impedance line.
    const bool soil_with_fields =
        (kind == SubdomainClass::stratified || kind == SubdomainClass::material) &&
        model.field_synthesis;
    write(unit, soil_with_fields ? impedance_with_fields : impedance, texts.rfic_text);
  }
}

void write_interaction(int unit, const Model &model) {
  static const Layout interaction{"( '* Resolution du probleme d interaction ',/, "
                                  "'* -------------------------------------',/, "
                                  "'EXEC GLOBAL',/, '*')"_layout};
  if (model.subdomain_count > 1) {
    write(unit, interaction);
  }
}

void write_field_synthesis(int unit, const Model &model, const CommandTexts &texts) {
  static const Layout synthesis{"( '* Synthese des champs dans le domaine ',i4,/, "
                                "'* --------------------------------',/, 'DOMAINE ',i4,/, "
                                "'EXEC DIFFRACTE UTOT TTOT',/, '*')"_layout};
  static const Layout synthesis_end{"('EXEC CONTROLE UTOT TTOT NOGEO',/, '*')"_layout};
  // Control points count whether they are listed with coordinates or held as a mesh group, and
  // either is enough for a synthesis.
  const bool control_points = model.control_point_count > 0 || model.control_points_present;
  // An impedance run, a run without field synthesis or one without control points leaves this part
  // of the file empty.
  if (model.answers.impedance_mode || !model.field_synthesis || !control_points) {
    return;
  }
  for (Int j = model.structure_subdomain + 1; j <= model.subdomain_count; ++j) {
    const SubdomainClass kind = subdomain_class(model.subdomains[j]);
    if (kind != SubdomainClass::stratified && kind != SubdomainClass::material) {
      continue;
    }
    write(unit, synthesis, j, j);
    // The DOMAINE line has just changed the current domain, so a stratified one has its Green line
    // written again, this time with no computation after it.
    if (kind == SubdomainClass::stratified) {
      write_green_line(unit, model, texts);
    }
    write(unit, synthesis_end);
  }
}

// Closes the loop under the condition that opened it. The DOMAINE 0 line belongs to the same
// block, so a run with a single sub-domain gets neither it nor ENDF.
void write_frequency_loop_end(int unit, const Model &model) {
  static const Layout loop_end{
      "( '* Fin de la boucle sur les frequences ',/, "
      "'* ------------------------------------',/, 'ENDF',/, '*',/, '* Post-traitement ',/, "
      "'* ----------------',/, '*',/, 'DOMAINE 0',/, '*')"_layout};
  if (model.subdomain_count > 1) {
    write(unit, loop_end);
  }
}

} // namespace ssi::generator
