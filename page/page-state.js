/**
 * Page state shared by the panels; lives in memory only, a reload starts afresh.
 * @type {{
 *   companyEditing: boolean,
 *   editingId: number | string | null,
 *   openDetailsId: string | null,
 *   reportContext: null | {
 *     deviceId: number | string,
 *     nextServiceDate: string,
 *     mode: string,
 *     reportId?: string,
 *   },
 *   clientModalContext: { mode: 'new' | 'edit', clientId: number | string | null },
 * }}
 */
export const state = {
  companyEditing: false,
  editingId: null,
  openDetailsId: null,
  reportContext: null,
  clientModalContext: { mode: 'new', clientId: null },
};
