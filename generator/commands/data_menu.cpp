// The DATA menu of the command file: generic name, title, mesh, structure
// group, modes, integration, frequencies and sub-domains, closed by the
// banner that opens the execution menu.
#include <algorithm>
#include <vector>

#include "command_blocks.h"

namespace ssi::generator {

namespace {

// The structure groups follow the mesh's own: the control-point group (the
// last one) when there is one, then one per structure sub-domain.
std::vector<Int> structure_groups(const Model &model) {
  // With 5 element groups and one structure sub-domain, a mesh with control points gives groups 5
  // and 6, and one without gives group 6 alone. The range is empty when there are neither control
  // points nor structure sub-domains.
  const Int with_control = model.control_points_present ? 1 : 0;
  std::vector<Int> groups;
  for (Int group = model.element_group_count - with_control + 1;
       group <= model.element_group_count + model.structure_subdomain; ++group) {
    groups.push_back(group);
  }
  return groups;
}

} // namespace

void write_data_opening(int unit, const Model &model, const CommandTexts &texts) {
  static const Layout opening{
      "( '*',/, '* Nom generique des fichiers VELK',/, '* --------------------------------',/, "
      "'GENER ',a,/, '*',/, '* Debut du menu DATA',/, '* ------------------',/, 'DATA',/, "
      "'*',/, '* Titre de l etude',/, '*-----------------',/, 'TITRE ',/,a,/, '*',/, "
      "'* Lecture du maillage',/, '*--------------------',/, 'MVOL ',a,/, '*',/, "
      "'* Definition du groupe lie a la structure',/, "
      "'*----------------------------------------',/, 'GROUP ',/,      "
      "(I4,' VOLUME ',/, 'FIN '))"_layout};
  // The title is cut to the length of a Name, and a shorter one goes through whole. The group list
  // must stay the last argument: as in a Fortran format, values left over reuse the last
  // parenthesised group, so each further group gets its own VOLUME and FIN lines.
  write(unit, opening, texts.short_name, model.title.view().substr(0, Name::size()),
        model.mesh_file, structure_groups(model));
}

void write_modes_and_integration(int unit, const Model &model) {
  static const Layout modes{"('FING ',/, '*',/, '* Definition des modes',/, "
                            "'*---------------------',/, 'CHAMP ',/, 'LIRE ',a,/, '*')"_layout};
  static const Layout integration{
      "( '* Parametres d integration',/, '*-------------------------',/, '*',/, "
      "'INTEGRATION RECT 6 8 TRIANGLE 12 12',/, '*',/, '* Plage de frequence VELK',/, "
      "'*-------------------------',/, '*')"_layout};
  write(unit, modes, model.field_file);
  write(unit, integration);
}

void write_frequencies(int unit, const Model &model) {
  static const Layout frequency_range{
      "('FREQUENCE DE ',(F12.5),' A ',(F12.5),' PAS ',(F12.5),/, '*')"_layout};
  static const Layout frequency_list{"('FREQUENCE ',I8,/,(6f12.5))"_layout};
  // A zero count means that no explicit list was given, so the range alone describes the
  // frequencies. The two forms exclude each other.
  if (model.freq_list_count == 0) {
    write(unit, frequency_range, model.frequency_range.minimum, model.frequency_range.maximum,
          model.frequency_range.step);
    return;
  }
  // The count goes on the FREQUENCE line and the values follow six to a line, so 14 frequencies
  // fill lines of 6, 6 and 2. The minimum keeps the span within the stored list, since taking more
  // than its size is undefined.
  write(unit, frequency_list, model.freq_list_count,
        model.freq_list.span().first(
            std::min(count_of(model.freq_list_count), model.freq_list.size())));
}

void write_subdomains(int unit, const Model &model) {
  static const Layout subdomain_heading{
      "( '* Definition du sous-domaine ',i4,/, '*----------------------------',/, '*',/, "
      "'SDOMAINE ',i4,' GROUPE ',(10i4) )"_layout};
  static const Layout description{"(a80)"_layout};
  static const Layout control{"('CONTROLE',I8,/,(3f12.5))"_layout};
  static const Layout subdomain_end{"('FINS ',/, '*')"_layout};
  // Sub-domains are numbered from 1, and the same j indexes the model and appears in the file.
  for (Int j = 1; j <= model.subdomain_count; ++j) {
    write(unit, subdomain_heading, j, j, model.subdomains[j].groups.listed());
    write(unit, description, model.subdomains[j].description);
    // Listed control points belong to sub-domain 2, the domain that write_points_header in the
    // load result blocks names when it asks for results there. Changing one number means changing
    // the other.
    if (j == 2 && model.control_point_count > 0) {
      // Each point takes three values and one line, so 4 points give 12 values on 4 lines. The
      // minimum again bounds the span by what is stored.
      write(unit, control, model.control_point_count,
            model.control_points.span().first(
                std::min(3 * count_of(model.control_point_count), model.control_points.size())));
    }
    write(unit, subdomain_end);
  }
}

// FIND ends the menu that write_data_opening began with DATA, so this call comes after every
// sub-domain is written.
void write_data_closing(int unit) {
  static const Layout closing{
      "( '* Fin du menu DATA',/, '*-----------------',/, '*',/, 'FIND',/,80('*'),/, '*',/, "
      "'* Debut de l execution',/, '*---------------------',/, '*')"_layout};
  write(unit, closing);
}

} // namespace ssi::generator
