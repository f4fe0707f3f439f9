// exemples.js — what puts a whole program in the editor: the examples' list, and the link
// that carries a source with its -s and -e data (lien.js), opened or given.

import { exemples } from 'tarvik:exemples';
import { $ } from './element.js';
import { lireLien, ecrireLien, motsDesOptions, nomParDefaut, longueurLienMax } from './lien.js';
import { message, ajouterMessage } from './messages.js';
import { texteDesOctets, octetBinaire } from './octets.js';

// page: {module() (the module, or null), modulePret (its promise), source (source.js),
// assembler()}.
export function creerExemples(page) {
  function remplacerSource(nom, texte, options) {
    if (page.source.modifiee() &&
        !window.confirm(`Remplacer la source modifiee par ${nom} ? (Enregistrer la garde dans un fichier)`))
      return false;
    $('options').value = options;
    page.source.ouvrir(nom, texte);
    return true;
  }

  function choisirExemple(nom) {
    const exemple = exemples.find((e) => e.nom === nom);
    if (!exemple) return;
    if (remplacerSource(exemple.nom + '.acc', exemple.source, exemple.options)) page.assembler();
    $('exemples').value = '';
  }

  // The link's source and data, when the page is opened with one; the fragment is then taken
  // off the address, so that a reload keeps what the person typed since. 'aucun' (no link),
  // 'ouvert', or 'refuse' (said in the messages).
  function ouvrirLien() {
    const M = page.module();
    const lien = lireLien(window.location.hash.slice(1));
    if (!lien) return 'aucun';
    const refuser = (texte) => {
      message(texte + ' ; la source de l\'editeur est inchangee', true);
      return 'refuse';
    };
    window.history.replaceState(null, '', window.location.pathname + window.location.search);
    if (lien.erreur) return refuser(lien.erreur);
    const position = octetBinaire(lien.source);
    if (position >= 0) return refuser(`lien mal forme : la source contient l'octet $${M.hexa(lien.source[position], 2)}`);
    const reglages = M.lireOptionsPage(lien.options);
    if (reglages.erreur) return refuser('lien mal forme : ' + reglages.erreur);
    if (!remplacerSource(lien.nom ?? nomParDefaut, texteDesOctets(lien.source), lien.options.join(' '))) return refuser('lien non ouvert');
    page.assembler();
    return 'ouvert';
  }

  async function donnerLien() {
    const source = page.source.ecrite(await page.modulePret);
    if (source.erreur) {
      message(source.erreur, true);
      return;
    }
    const adresse = window.location.href.replace(/#.*$/, '') + '#' +
      ecrireLien(source.octets, motsDesOptions($('options').value), page.source.nom());
    if (adresse.length > longueurLienMax) {
      message(`pas de lien : il ferait ${adresse.length} caracteres, et un navigateur n'ouvre pas une adresse de plus de ` +
        `${longueurLienMax} ; Enregistrer donne la source en fichier`, true);
      return;
    }
    message('Lien vers cette source et ses donnees -s, -e et -m :\n' + adresse);
    if (navigator.clipboard)
      navigator.clipboard.writeText(adresse).then(
        () => ajouterMessage('(copie dans le presse-papiers)'),
        () => ajouterMessage('(a copier : le presse-papiers est refuse ici)'),
      );
  }

  for (const exemple of exemples) {
    const option = document.createElement('option');
    option.value = exemple.nom;
    option.textContent = exemple.nom;
    $('exemples').append(option);
  }
  $('exemples').addEventListener('change', () => choisirExemple($('exemples').value));
  $('lien').addEventListener('click', () => donnerLien());
  return { ouvrirLien };
}
